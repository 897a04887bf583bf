// What a desktop user expects of the keyboard in a real dialog window: the focus on the first
// control, shown from the start, the default button marked, Tab and Shift+Tab in template order,
// Enter for the default button or the focused push button, Escape and the close box for Cancel, Alt
// with a marked letter for the control it names; and the dialog centred on its owner.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "tests/platform/ui_gui/gui_templates.h"
#include "tests/support_gui/gui_user.h"

namespace gui_test {

BEGIN_MESSAGE_MAP(CKeysDialog, CDialog)
ON_BN_CLICKED(kGo, &CKeysDialog::OnGo)
END_MESSAGE_MAP()

namespace {

using daderud_test::GuiDriver;
using daderud_test::kAlt;
using daderud_test::kShift;

class KeyboardGui : public ::testing::Test {
protected:
    daderud_test::GuiUser user;
    ScopedDialogTemplate m_keys{kKeysDialog};
    ScopedDialogTemplate m_inner{kInnerDialog};
    CKeysDialog dialog;
};

TEST_F(KeyboardGui, TheFocusStartsOnTheFirstControlAndTabFollowsTheTemplate) {
    user.ExpectDialog([](GuiDriver& d) {
        EXPECT_EQ(d.FocusedId(), kNameEdit);
        const int forward[] = {kRemember, kList, kGo, IDOK, IDCANCEL, kNameEdit};
        for (int id : forward) {
            d.Press("Tab");
            EXPECT_EQ(d.FocusedId(), id);
        }
        d.Press("Tab", kShift);
        EXPECT_EQ(d.FocusedId(), IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(KeyboardGui, TheFocusShowsAndTheDefaultButtonIsMarkedFromTheStart) {
    user.ExpectDialog([](GuiDriver& d) {
        EXPECT_TRUE(gtk_window_get_focus_visible(GTK_WINDOW(d.Window().GetHandle())));
        // The darkest pixel of a button's top edge: the default button's frame is dark.
        const wxImage shot = d.Screenshot();
        const auto darkest = [&shot](const wxRect& frame) {
            int least = 255 * 3;
            for (int y = frame.y; y < frame.y + 3; ++y) {
                const int x = frame.x + frame.width / 2;
                least =
                    std::min(least, shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y));
            }
            return least;
        };
        EXPECT_LT(darkest(d.Frame(IDOK)) + 150, darkest(d.Frame(IDCANCEL)));
        EXPECT_LT(darkest(d.Frame(IDOK)) + 150, darkest(d.Frame(kGo)));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(KeyboardGui, EnterPressesTheDefaultButtonOrTheFocusedPushButton) {
    struct Case {
        int focus;
        INT_PTR result;
        int goes;
    };
    const Case cases[] = {
        {kNameEdit, IDOK, 0}, {kRemember, IDOK, 0}, {IDCANCEL, IDCANCEL, 0}, {kGo, IDCANCEL, 1}};
    for (const Case& c : cases) {
        CKeysDialog keys;
        user.ExpectDialog([&c](GuiDriver& d) {
            d.Type(kNameEdit, "Ann");
            d.Focus(c.focus);
            d.Press("Return");
            return c.focus == kGo ? IDCANCEL : 0;
        });
        if (c.focus == kGo) {
            user.ExpectDialog([](GuiDriver&) { return IDOK; });
        }
        EXPECT_EQ(keys.DoModal(), c.result) << c.focus;
        EXPECT_EQ(keys.m_goes, c.goes) << c.focus;
        EXPECT_EQ(keys.m_name, c.result == IDOK ? CString(u"Ann") : CString()) << c.focus;
    }
}

TEST_F(KeyboardGui, EscapeAndTheCloseBoxCancel) {
    for (bool closeBox : {false, true}) {
        CKeysDialog keys;
        user.ExpectDialog([closeBox](GuiDriver& d) {
            d.Click(kRemember);
            if (closeBox) {
                d.PressCloseBox();
            } else {
                d.Press("Escape");
            }
            return 0;
        });
        EXPECT_EQ(keys.DoModal(), IDCANCEL) << closeBox;
        EXPECT_EQ(keys.m_remember, 0) << closeBox;
    }
}

TEST_F(KeyboardGui, AltWithAMarkedLetterWorksTheControlItNames) {
    user.ExpectDialog([](GuiDriver& d) {
        d.Press("r", kAlt);
        EXPECT_TRUE(d.IsChecked(kRemember));
        d.Press("n", kAlt);
        EXPECT_EQ(d.FocusedId(), kNameEdit);
        d.Press("g", kAlt);
        return IDOK;
    });
    user.ExpectDialog([](GuiDriver& inner) {
        EXPECT_EQ(inner.Caption(), CString(u"Inner"));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_remember, 1);
    EXPECT_EQ(dialog.m_goes, 1);
    EXPECT_EQ(dialog.m_innerResult, IDCANCEL);
}

TEST_F(KeyboardGui, TypingAndChoosingReachTheMembersOnOk) {
    user.ExpectDialog([](GuiDriver& d) {
        d.Type(kNameEdit, "Bo");
        d.Choose(kList, 2);
        EXPECT_EQ(d.Text(kList), CString(u"Three"));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_name, CString(u"Bo"));
    EXPECT_EQ(dialog.m_list, 2);
}

TEST_F(KeyboardGui, ADialogIsCentredOnItsOwnerAndAnUnownedOneOnTheScreen) {
    wxRect outer;
    user.ExpectDialog([&outer](GuiDriver& d) {
        outer = d.Window().GetScreenRect();
        const wxRect screen = wxGetClientDisplayRect();
        EXPECT_NEAR(outer.x + outer.width / 2, screen.x + screen.width / 2, 1);
        EXPECT_NEAR(outer.y + outer.height / 2, screen.y + screen.height / 2, 1);
        d.Click(kGo);
        return IDCANCEL;
    });
    user.ExpectDialog([&outer](GuiDriver& inner) {
        const wxRect r = inner.Window().GetScreenRect();
        EXPECT_EQ(inner.Window().GetParent(), wxGetTopLevelParent(inner.Window().GetParent()));
        EXPECT_NEAR(r.x + r.width / 2, outer.x + outer.width / 2, 1);
        EXPECT_NEAR(r.y + r.height / 2, outer.y + outer.height / 2, 1);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_innerResult, IDOK);
}

}  // namespace
}  // namespace gui_test
