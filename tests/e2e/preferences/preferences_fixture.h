#pragma once
// A project for the preferences entry: a fresh folder with the layout database of "plant.dpr"
// made from the layout schema, the headless user, and the host's VisInstance with the layout
// database template that the build makes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/module_state.h"
#include "platform/dao/dao.h"
#include "src/host/vis_instance.h"
#include "src/ui/options_dialog.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace preferences_test {

using Rows = std::vector<std::pair<std::string, std::string>>;

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { m_vis.SetLayoutDBTemplate(CString::FromUtf8(DADERUD_LAYOUT_TEMPLATE)); }

    // The project folder as the host passes it, ending in the system's separator.
    CString Folder() const {
        const std::u8string folder = (m_dir.path() / "").u8string();
        return CString::FromUtf8(reinterpret_cast<const char*>(folder.c_str()));
    }
    std::filesystem::path LayoutFile() const { return m_dir / "plant.VDB"; }

    // Makes the layout database with these VisOptions rows and VisEquipment shape types.
    void MakeLayout(const std::vector<std::pair<CString, CString>>& options = {},
                    const std::vector<int>& shapeTypes = {}) {
        CString fill = daderud_test::OptionRowsScript(options);
        int index = 0;
        for (int type : shapeTypes) {
            CString row;
            row.Format(
                u"INSERT INTO [VisEquipment] ([EquipmentID], [VisPageNumber], [ShapeType], "
                u"[ShapeIndex]) VALUES (%d, 1, %d, %d);\n",
                100 + index, type, index);
            fill += row;
            ++index;
        }
        daderud_test::MakeSchemaDatabase(LayoutFile(), "layout", CString(), fill);
    }

    // The VisOptions rows in the order they were added.
    Rows TableRows() const {
        Rows rows;
        for (const auto& r : daderud_test::RawQuery(
                 LayoutFile(), "SELECT [Property], [Value] FROM [VisOptions] ORDER BY rowid")) {
            rows.emplace_back(r.at(0), r.at(1));
        }
        return rows;
    }

    // The value of the one row with this Property; fails when there is not exactly one.
    std::string Stored(const std::string& property) const {
        std::string value;
        int found = 0;
        for (const auto& [p, v] : TableRows()) {
            if (p == property) {
                value = v;
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << property;
        return value;
    }

    void Run(const CString& fileName = u"plant.dpr") {
        m_vis.InitEquipmentPreferences(Folder(), fileName, u"unused");
    }

    daderud_test::TempDir m_dir;
    daderud_test::TestUi ui;
    VisInstance m_vis;
};

}  // namespace preferences_test
