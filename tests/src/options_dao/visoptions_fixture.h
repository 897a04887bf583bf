#pragma once
// A fixture for the VisOptions tests: a fresh folder with a layout database made from the
// schema, the headless user (so an unexpected message box fails the test), cheap password
// hashing, no lock wait, and a check that every database and recordset a test opened is closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/dao/dao.h"
#include "src/options/equip_serial_save.h"
#include "src/options/hash.h"
#include "src/options/options.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace options_dao_test {

using Rows = std::vector<std::pair<std::string, std::string>>;

class VisOptionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        DaoFaultInjection::Disarm();
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
    }

    // A layout database holding these VisOptions rows, in this order.
    CString MakeLayout(const std::vector<std::pair<CString, CString>>& rows,
                       const std::string& file = "Plant.VDB") {
        return daderud_test::MakeSchemaDatabase(m_dir / file, "layout", CString(),
                                                daderud_test::OptionRowsScript(rows));
    }

    // The VisOptions rows in the table's order, read with SQLite itself.
    Rows TableRows(const std::string& file = "Plant.VDB") const {
        Rows rows;
        for (const auto& r : daderud_test::RawQuery(
                 m_dir / file, "SELECT Property, Value FROM VisOptions ORDER BY rowid")) {
            rows.emplace_back(r.at(0), r.at(1));
        }
        return rows;
    }

    // The entries of a map in its positional (ascending key) order.
    static Rows Entries(StringHash& map) {
        Rows rows;
        for (int i = 0; i < map.GetCount(); ++i) {
            rows.emplace_back(map.KeyAt(i).ToUtf8(), map.ValueAt(i).ToUtf8());
        }
        return rows;
    }

    // Stores a record with the defaults into map, as the preferences entry does after OK.
    static void StoreDefaults(StringHash& map) {
        COptions options;
        CEquipSerialSave save;
        options.Exchange(map, save);
    }

    CString Name(const std::string& file = "Plant.VDB") const {
        return CString::FromUtf8((m_dir / file).string());
    }

    daderud_test::TempDir m_dir;
    daderud_test::TestUi m_ui;
    ScopedSetting m_fastHash{"DADERUD_DAO_PWHASH_LIMITS", "min"};
    ScopedSetting m_noWait{"DADERUD_DAO_LOCK_TIMEOUT_MS", "0"};
};

}  // namespace options_dao_test
