// The Equipment page inside the options sheet: the label placement list, the font size text,
// and a tab that was never opened.

#include "src/ui/page_vessel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ui/options_dialog.h"
#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kEquipmentTab = 2;

using PageVesselTest = OptionsUiTest;

TEST_F(PageVesselTest, LabelPlacementShowsTheStoredPositionAndStoresTheChosenOne) {
    COptionsDialog sheet;
    sheet.m_options.m_label_pos = 3;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kEquipmentTab);
        EXPECT_THAT(s.Entries(1054),
                    ElementsAre(u"below", u"above", u"left of", u"right of", u"over"));
        EXPECT_EQ(s.SelectedText(1054), CString(u"right of"));
        s.Choose(1054, u"over");
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_options.m_label_pos, 4);
}

TEST_F(PageVesselTest, APlacementOutsideTheListComesBackAsTheListShowsIt) {
    for (bool open : {true, false}) {
        COptionsDialog sheet;
        sheet.m_options.m_label_pos = 7;
        ui.ExpectModal<COptionsDialog>([open](auto& s) {
            if (open) {
                s.OpenTab(kEquipmentTab);
                EXPECT_EQ(s.Selection(1054), -1);
            }
            return IDOK;
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(sheet.m_options.m_label_pos, open ? -1 : 7);
    }
}

TEST_F(PageVesselTest, FontSizeTextAndBoxes) {
    COptionsDialog sheet;
    sheet.m_options.m_font_size = 10.5;
    sheet.m_options.m_show_class = true;
    sheet.m_options.m_show_inventory = false;
    sheet.m_options.m_font_fixedId = 17;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kEquipmentTab);
        EXPECT_EQ(s.Text(1039), CString(u"10.50"));
        EXPECT_TRUE(s.IsChecked(1018));
        EXPECT_TRUE(s.IsChecked(1017));
        EXPECT_TRUE(s.IsChecked(1016));
        EXPECT_TRUE(s.IsChecked(1043));
        s.Type(1039, u"9,5");
        for (int id : {1016, 1017, 1018, 1019, 1020, 1021, 1022, 1043}) {
            s.Click(id);
        }
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const COptions& o = sheet.m_options;
    EXPECT_EQ(o.m_font_size, 0.0);
    EXPECT_FALSE(o.m_scale_size);
    EXPECT_FALSE(o.m_show_name);
    EXPECT_FALSE(o.m_show_class);
    EXPECT_TRUE(o.m_show_capacity);
    EXPECT_TRUE(o.m_show_area_he);
    EXPECT_TRUE(o.m_show_material);
    EXPECT_TRUE(o.m_show_lining_material);
    EXPECT_FALSE(o.m_show_orphans);
    // No control edits these: they pass through unchanged.
    EXPECT_FALSE(o.m_show_inventory);
    EXPECT_EQ(o.m_font_fixedId, 17);
}

TEST_F(PageVesselTest, OkWithoutOpeningTheTabLeavesEveryFieldAsItWas) {
    COptionsDialog sheet;
    sheet.m_options.m_font_size = 9.0;
    sheet.m_options.m_show_material = true;
    sheet.m_options.m_show_name = false;
    const COptions before = sheet.m_options;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(1);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(DifferingFields(before, sheet.m_options), IsEmpty());
    EXPECT_EQ(sheet.m_page_equipment.m_font_size, CString(u"9"));
}

}  // namespace
}  // namespace ui_options_test
