// The launch dialog as a real window: Continue, Enter, Cancel, Escape and the close box with
// the box's state, the focus on the check box at first, and how it looks.

#include <gtest/gtest.h>

#include <functional>

#include "src/ui/dialog_launch.h"
#include "tests/support_gui/gui_user.h"
#include "tests/support_gui/screenshot.h"

namespace {

using daderud_test::GuiDriver;
using daderud_test::GuiUser;

TEST(DialogLaunchGui, EveryWayOutWithTheBoxTickedOrNot) {
    struct Case {
        const char* way;
        bool tick;
        std::function<void(GuiDriver&)> leave;
        INT_PTR result;
        // m_reset_addons was 0 before; Cancel keeps it.
        int reset;
    };
    const Case cases[] = {
        {"Continue", false, [](GuiDriver& d) { d.PressOk(); }, IDOK, 0},
        {"Continue", true, [](GuiDriver& d) { d.PressOk(); }, IDOK, 1},
        {"Enter", true, [](GuiDriver& d) { d.Press("Return"); }, IDOK, 1},
        {"Cancel", true, [](GuiDriver& d) { d.PressCancel(); }, IDCANCEL, 0},
        {"Escape", true, [](GuiDriver& d) { d.Press("Escape"); }, IDCANCEL, 0},
        {"close box", true, [](GuiDriver& d) { d.PressCloseBox(); }, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        GuiUser user;
        CDialogLaunch dialog;
        user.ExpectDialog([&c](GuiDriver& d) {
            EXPECT_EQ(d.Caption(), CString(u"Launch Visio"));
            EXPECT_EQ(d.FocusedId(), 21000);
            EXPECT_FALSE(d.IsChecked(21000));
            if (c.tick) {
                d.Click(21000);
                EXPECT_TRUE(d.IsChecked(21000));
            }
            c.leave(d);
            return 0;
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.way << " " << c.tick;
        EXPECT_EQ(dialog.m_reset_addons, c.reset) << c.way << " " << c.tick;
    }
}

TEST(DialogLaunchGui, EachShowingStartsFromTheStoredState) {
    GuiUser user;
    CDialogLaunch dialog;
    dialog.m_reset_addons = 1;
    user.ExpectDialog([](GuiDriver& d) {
        EXPECT_TRUE(d.IsChecked(21000));
        d.Click(21000);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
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
