#pragma once
// A fixture for the project database tests: a fresh folder, the headless user, an empty memory
// registry, cheap password hashing, no lock wait, the component module loaded with a chosen
// projects database password, and at the end an audit: no error description the layer raised
// and no message box the test saw may hold a password of the suite.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/dao/dao.h"
#include "platform/registry/memory_registry.h"
#include "platform/registry/registry_backend.h"
#include "src/host/component_module.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace project_db_test {

// The password of the suite's projects databases, and one that is not it. Neither may ever
// appear in an error text or a message box.
inline const CString kProjectsPassword = u"Pr0jects-S3cret \u00e9\u4e2d";
inline const CString kWrongPassword = u"Wr0ng-Gue55";

class ProjectDatabaseTest : public ::testing::Test {
protected:
    ProjectDatabaseTest() {
        SetDaoErrorObserver([this](const CDaoErrorInfo& info) { m_errors.push_back(info); });
    }
    ~ProjectDatabaseTest() override { SetDaoErrorObserver(nullptr); }

    void TearDown() override {
        ComponentModule::Unload();
        DaoFaultInjection::Disarm();
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
        std::vector<CString> texts;
        for (const CDaoErrorInfo& e : m_errors) {
            texts.push_back(e.m_strDescription);
            texts.push_back(e.m_strSource);
        }
        for (const auto& box : m_ui.Boxes()) {
            texts.push_back(box.text);
            texts.push_back(box.caption);
        }
        for (const CString& text : texts) {
            for (const CString& password : {kProjectsPassword, kWrongPassword}) {
                EXPECT_EQ(-1, text.Find(password)) << "a password reached " << text.ToUtf8();
            }
        }
    }

    // Loads the component module with this projects database password (none: not configured).
    static void LoadModule(const std::optional<CString>& password) {
        ComponentModule::Unload();
        ScopedSetting setting(
            "DADERUD_PROJECTS_DB_PASSWORD",
            password ? std::optional<std::string>(password->ToUtf8()) : std::nullopt);
        ComponentModule::Load();
    }

    // The projects database, protected with the suite's password, with report options.
    CString MakeProjects(const std::string& file = "Projects.mdb") {
        return daderud_test::MakeSchemaDatabase(m_dir / file, "projects", kProjectsPassword,
                                                u"INSERT INTO [ReportOptions] VALUES (105, 2);"
                                                u"INSERT INTO [ReportOptions] VALUES (106, 3);"
                                                u"INSERT INTO [ReportOptions] VALUES (109, 1);");
    }

    CString MakeStep(const CString& fill = CString(), const std::string& file = "Step.tmp") {
        return daderud_test::MakeSchemaDatabase(m_dir / file, "step", CString(), fill);
    }

    CString Name(const std::string& file) const {
        return CString::FromUtf8((m_dir / file).string());
    }

    // The description of the last error the layer raised.
    CString LastError() const {
        return m_errors.empty() ? CString() : m_errors.back().m_strDescription;
    }
    long LastErrorCode() const { return m_errors.empty() ? 0 : m_errors.back().m_lErrorCode; }

    MemoryRegistry m_registry;
    ScopedRegistryOverride m_registryOverride{m_registry};
    daderud_test::TempDir m_dir;
    daderud_test::TestUi m_ui;
    ScopedSetting m_fastHash{"DADERUD_DAO_PWHASH_LIMITS", "min"};
    ScopedSetting m_noWait{"DADERUD_DAO_LOCK_TIMEOUT_MS", "0"};
    std::vector<CDaoErrorInfo> m_errors;
};

}  // namespace project_db_test
