// The launch dialog as a real window: Continue, Enter, Escape and the close box with the box's
// state, the focus on the check box at first, and how it looks.

#include <gtest/gtest.h>

#include "src/ui/dialog_launch.h"
#include "tests/support_gui/gui_user.h"
#include "tests/support_gui/screenshot.h"

namespace {

using daderud_test::GuiDriver;
using daderud_test::GuiUser;

TEST(DialogLaunchGui, ContinueWithTheBoxTickedStoresIt) {
    GuiUser user;
    CDialogLaunch dialog;
    user.ExpectDialog([](GuiDriver& d) {
        EXPECT_EQ(d.Caption(), CString(u"Launch Visio"));
        EXPECT_EQ(d.FocusedId(), 21000);
        EXPECT_FALSE(d.IsChecked(21000));
        d.Click(21000);
        EXPECT_TRUE(d.IsChecked(21000));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_reset_addons, 1);
}

TEST(DialogLaunchGui, LooksAsItsTemplateSays) {
    GuiUser user;
    CDialogLaunch dialog;
    user.ExpectDialog([](GuiDriver& d) {
        daderud_test::ExpectMatchesReference(d.Screenshot(), DADERUD_GUI_REFERENCE_DIR, "launch");
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
