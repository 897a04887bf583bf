// How the component's dialogs look as real windows, against reference images: the three pages
// of the options sheet and a stream options dialog with its colour swatch.

#include <gtest/gtest.h>

#include "src/ui/options_dialog.h"
#include "tests/support_gui/gui_user.h"
#include "tests/support_gui/screenshot.h"

namespace {

using daderud_test::GuiDriver;
using daderud_test::GuiUser;

TEST(ScreenshotsGui, TheThreePagesOfTheOptionsSheet) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        const char* names[] = {"sheet-page-layout", "sheet-streams", "sheet-equipment"};
        for (int tab = 0; tab < 3; ++tab) {
            s.OpenTab(tab);
            daderud_test::ExpectMatchesReference(s.Screenshot(), DADERUD_GUI_REFERENCE_DIR,
                                                 names[tab]);
        }
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(ScreenshotsGui, AStreamOptionsDialogWithItsSwatch) {
    GuiUser user;
    COptionsDialog sheet;
    CStreamOptions& utility = sheet.m_options.m_streams[Utility];
    utility.m_line_color = static_cast<int>(RGB(192, 48, 48));
    utility.m_line_pattern = 2;
    utility.m_line_weight = 0.24;
    utility.m_comp_totals = true;
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        s.Click(1028);
        return IDCANCEL;
    });
    user.ExpectDialog([](GuiDriver& d) {
        daderud_test::ExpectMatchesReference(d.Screenshot(), DADERUD_GUI_REFERENCE_DIR,
                                             "stream-options-utility");
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace
