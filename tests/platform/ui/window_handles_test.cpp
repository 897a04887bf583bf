// Window handles of both kinds in one program: the dialog framework's windows and the window
// system's top-level windows share one HWND, and each interface answers a handle of the other
// kind as its documentation says.

#include <gtest/gtest.h>

#include "platform/com/com_runtime.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/native_window.h"
#include "platform/win/last_error.h"
#include "platform/win/window.h"
#include "tests/platform/ui/test_templates.h"
#include "tests/support/test_processes.h"

namespace ui_test {
namespace {

class WindowHandlesTest : public UiTest {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    daderud_test::TestBus m_bus;  // top-level windows are published on the test's own bus
};

TEST_F(WindowHandlesTest, EachHandleKnowsItsKindAndAGoneWindowIsNone) {
    TopLevelWindow top(u"VISIOA", u"Drawing1 - Visio");
    EXPECT_EQ(WindowHandleKind::TopLevel, WindowHandleKindOf(top.Handle()));
    EXPECT_EQ(WindowHandleKind::Place, WindowHandleKindOf(HWND_BOTTOM));
    EXPECT_EQ(std::nullopt, WindowHandleKindOf(nullptr));

    // A dialog's handles, kept after it has closed, name no window any more.
    HWND dialog = nullptr;
    HWND edit = nullptr;
    CDialog modal(kTestDialogId);
    ui.ExpectModal([&](DialogDriver& d) {
        dialog = d.Hwnd();
        edit = d.Hwnd()->FindChild(kEdit);
        EXPECT_EQ(WindowHandleKind::Framework, WindowHandleKindOf(dialog));
        EXPECT_EQ(d.Hwnd(), NativeWindowFromHandle(dialog));
        EXPECT_EQ(&modal, CWndFromHandle(dialog));
        return IDCANCEL;
    });
    EXPECT_EQ(IDCANCEL, modal.DoModal());
    for (HWND gone : {dialog, edit}) {
        EXPECT_EQ(std::nullopt, WindowHandleKindOf(gone));
        EXPECT_EQ(nullptr, NativeWindowFromHandle(gone));
        EXPECT_EQ(nullptr, CWndFromHandle(gone));
        EXPECT_EQ(0, SendMessage(gone, WM_CLOSE));
        EXPECT_FALSE(IsWindow(gone));
    }

    // A top-level handle stands for its window's id: one handle per id, for the process's life.
    const std::uint64_t id = TopLevelWindowId(top.Handle());
    ASSERT_NE(0u, id);
    EXPECT_EQ(top.Handle(), TopLevelWindowHandle(id));
    EXPECT_NE(top.Handle(), TopLevelWindowHandle(id + 1));
    EXPECT_EQ(TopLevelWindowHandle(id + 1), TopLevelWindowHandle(id + 1));
    EXPECT_EQ(nullptr, TopLevelWindowHandle(0));
    EXPECT_EQ(0u, TopLevelWindowId(HWND_TOPMOST));
}

TEST_F(WindowHandlesTest, ATopLevelWindowOwnsDialogsAndTheColourDialog) {
    TopLevelWindow visio(u"VISIOA", u"Drawing1 - Visio", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CWnd owner;
    ASSERT_TRUE(owner.Attach(visio.Handle()));
    EXPECT_EQ(visio.Handle(), owner.GetSafeHwnd());
    EXPECT_FALSE(owner.Attach(visio.Handle())) << "it holds a window already";

    CDialog dialog(kTestDialogId, &owner);
    ui.ExpectModal([&](DialogDriver& d) {
        EXPECT_EQ(visio.Handle(), d.Owner());
        EXPECT_EQ(nullptr, d.Window().GetParent()) << "the owner has no CWnd of the framework";
        return IDOK;
    });
    EXPECT_EQ(IDOK, dialog.DoModal());

    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(CHOOSECOLOR);
    cc.hwndOwner = owner.GetSafeHwnd();
    cc.lpCustColors = custom;
    ui.ExpectColorDialog([&](ColorDialogDriver& d) {
        EXPECT_EQ(visio.Handle(), d.Owner());
        d.Pick(RGB(1, 2, 3));
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(RGB(1, 2, 3), cc.rgbResult);

    // The CWnd holds the window as an owner only: the framework's window operations do not
    // reach it.
    owner.SetWindowText(u"Renamed");
    EXPECT_FALSE(owner.ShowWindow(SW_HIDE));
    EXPECT_FALSE(owner.IsWindowVisible());
    EXPECT_EQ(0, owner.SendMessage(WM_CLOSE));
    char16_t title[32] = {};
    EXPECT_EQ(16, GetWindowTextW(visio.Handle(), title, 32));
    EXPECT_EQ(std::u16string(u"Drawing1 - Visio"), title);
    EXPECT_TRUE(IsWindowVisible(visio.Handle()));

    EXPECT_EQ(visio.Handle(), owner.Detach());
    EXPECT_EQ(nullptr, owner.GetSafeHwnd());
    EXPECT_TRUE(IsWindow(visio.Handle()));
}

TEST_F(WindowHandlesTest, TheDialogFunctionsTakeATopLevelWindowForNoWindowOfTheirs) {
    TopLevelWindow top(u"Other", u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND h = top.Handle();
    EXPECT_EQ(nullptr, NativeWindowFromHandle(h));
    EXPECT_EQ(nullptr, CWndFromHandle(h));
    EXPECT_EQ(0, SendMessage(h, WM_CLOSE));
    EXPECT_EQ(0, DefaultWindowProc(h, WM_INITDIALOG, 0, 0));

    CButton button;
    EXPECT_FALSE(button.SubclassWindow(h)) << "another kind of window cannot be subclassed";
    EXPECT_EQ(nullptr, button.GetSafeHwnd());
    ASSERT_TRUE(button.Attach(h));
    button.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_UNCHECKED, button.GetCheck());
    button.Detach();

    CDC dc(h);
    dc.SetPixel(0, 0, RGB(9, 9, 9));
    EXPECT_EQ(0xFFFFFFFFu, dc.GetPixel(0, 0)) << "a DC on it draws nothing";
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowHandlesTest, TheTopLevelFunctionsAnswerADialogsWindowsAsNoWindow) {
    CDialog dialog(kTestDialogId);
    ui.ExpectModal([&](DialogDriver& d) {
        for (HWND h :
             {static_cast<HWND>(d.Hwnd()), static_cast<HWND>(d.Hwnd()->FindChild(kEdit))}) {
            const auto noWindow = [](BOOL answer) {
                const bool said = answer == FALSE && GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
                SetLastError(ERROR_SUCCESS);
                return said;
            };
            SetLastError(ERROR_SUCCESS);
            EXPECT_TRUE(noWindow(IsWindow(h)));
            EXPECT_TRUE(noWindow(IsWindowVisible(h)));
            EXPECT_TRUE(noWindow(ShowWindow(h, SW_HIDE)));
            EXPECT_TRUE(noWindow(SetWindowTextW(h, u"Renamed")));
            EXPECT_TRUE(noWindow(UpdateWindow(h)));
            EXPECT_TRUE(noWindow(InvalidateRect(h, nullptr, TRUE)));
            EXPECT_TRUE(noWindow(BringWindowToTop(h)));
            EXPECT_TRUE(noWindow(SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_HIDEWINDOW)));
            EXPECT_TRUE(noWindow(SetWindowHandlers(h, WindowHandlers{})));
            EXPECT_TRUE(noWindow(DestroyWindow(h)));
            char16_t text[16] = u"unchanged";
            EXPECT_EQ(0, GetWindowTextW(h, text, 16));
            EXPECT_EQ(0, GetClassNameW(h, text, 16));
            EXPECT_EQ(nullptr, CreateWindowExW(0, u"Child", u"", 0, 0, 0, 0, 0, h, nullptr, nullptr,
                                               nullptr));
        }
        EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Test Dialog"));
        // Nothing reached the dialog.
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(CString(u"Test Dialog"), d.Caption());
        EXPECT_TRUE(d.IsVisible(kEdit));
        EXPECT_EQ(CString(), d.Text(kEdit));
        return IDCANCEL;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

}  // namespace
}  // namespace ui_test
