#pragma once
// A fixture for block-diagram requests: everything of the project database fixture (a fresh
// folder, the headless user, an empty memory registry, the module loaded with the suite's
// projects database password), a projects database with report options and a step database,
// and a watch on the wait cursor at every registry write and message box.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/afx/wait_cursor.h"
#include "src/blockdiagram/block_diagram.h"
#include "tests/src/blockdiagram/project_db_fixture.h"
#include "tests/support/registry_values.h"
#include "tests/support/wait_cursor_watch.h"

namespace project_db_test {

using Values = std::vector<std::pair<CString, CString>>;

// Every name the block-diagram preparation may write, in its order.
inline const std::vector<CString>& BlockValueNames() {
    static const std::vector<CString> names = {
        u"User.BlockDiagramArg", u"User.CopyOpLibTable",   u"User.ProjectPath",
        u"User.Database",        u"User.ProcessName",      u"User.LanguageDB",
        u"User.DaderudPath",     u"User.SelectedPage",     u"User.Database.Prompt",
        u"User.Streams.Prompt",  u"User.Utilities.Prompt", u"User.VaporEmissions.Prompt",
    };
    return names;
}

class BlockDiagramTest : public ProjectDatabaseTest {
protected:
    // The project folder is only ever glued to file names, never opened.
    static constexpr const char16_t* kProjectPath = u"C:\\P\\";
    static constexpr const char16_t* kHomePath = u"C:\\Prog\\";
    static constexpr const char16_t* kLanguageDB = u"C:\\Prog\\language\\English.mdb";

    void SetUp() override {
        LoadModule(kProjectsPassword);
        m_projectsDB = MakeProjects();
        m_stepDB = MakeStep(
            u"INSERT INTO [Step] ([StepID], [StepName], [StepVersionName]) "
            u"VALUES (4, 'Charge reactor', 'Base case');"
            u"INSERT INTO [Step] ([StepID], [StepName], [StepVersionName]) "
            u"VALUES (5, 'Second step', 'Other');"
            u"INSERT INTO [TextRecipe] VALUES ('Operation', 8, 'Wrong', 'Type');"
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 9, 'Wrong', 'Id');"
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 8, 'UP-1', 'Reaction');"
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', -3, 'UP-3', 'Negative');"
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 8, 'UP-1b', 'Later row');");
        m_watch.Clear();
    }

    void TearDown() override {
        EXPECT_EQ(0, CWaitCursor::GetActiveCount()) << "the wait cursor was left on";
        ProjectDatabaseTest::TearDown();
    }

    CBlockDiagram Request(const CString& projectsDB, const CString& stepDB) const {
        CBlockDiagram request;
        request.SetPaths(projectsDB, kProjectPath, kHomePath, stepDB, kLanguageDB);
        return request;
    }
    CBlockDiagram Request() const { return Request(m_projectsDB, m_stepDB); }

    // Every registry write and message box so far happened under exactly one wait cursor.
    void ExpectWaitCursorThroughout() const {
        for (int count : m_watch.AtRegistryChanges()) {
            EXPECT_EQ(1, count) << "a registry write without the wait cursor";
        }
        for (int count : m_watch.AtMessageBoxes()) {
            EXPECT_EQ(1, count) << "a message box without the wait cursor";
        }
    }

    CString m_projectsDB;
    CString m_stepDB;
    daderud_test::WaitCursorWatch m_watch;
};

}  // namespace project_db_test
