// Top-level windows of this process: what the window commands do, and the window order.

#include "platform/win/window.h"

#include <gtest/gtest.h>

#include "platform/com/com_runtime.h"
#include "platform/win/window_system.h"
#include "tests/support/test_processes.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    static WindowInfo Info(HWND w) { return GetWindowSystem().Get(w).value_or(WindowInfo{}); }

    daderud_test::TestBus m_bus;  // windows are published on the test's own bus
};

TEST_F(WindowTest, FoundByClassAndTitleInAnyCase) {
    TopLevelWindow visio(u"VISIOA", u"Drawing1 - Visio", WS_OVERLAPPEDWINDOW);
    TopLevelWindow other(u"Other", u"");
    ASSERT_NE(nullptr, visio.Handle());
    EXPECT_EQ(visio.Handle(), FindWindowW(u"VISIOA", nullptr));
    EXPECT_EQ(visio.Handle(), FindWindowW(u"visioa", nullptr));
    EXPECT_EQ(visio.Handle(), FindWindowW(nullptr, u"DRAWING1 - visio"));
    EXPECT_EQ(visio.Handle(), FindWindowW(u"VISIOA", u"Drawing1 - Visio"));
    EXPECT_EQ(other.Handle(), FindWindowW(u"Other", u""));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", u"Drawing2 - Visio"));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIO", nullptr)) << "a prefix is another class";
    EXPECT_FALSE(IsWindowVisible(visio.Handle())) << "hidden windows are found too";

    visio.SetTitle(u"Plant.vsdx - Visio");
    EXPECT_EQ(visio.Handle(), FindWindowW(nullptr, u"Plant.vsdx - Visio"));
    char16_t text[8];
    EXPECT_EQ(7, GetWindowTextW(visio.Handle(), text, 8));
    EXPECT_EQ(std::u16string(u"Plant.v"), text) << "cut to fit, with its zero";
    EXPECT_EQ(6, GetClassNameW(visio.Handle(), text, 8));
    EXPECT_EQ(std::u16string(u"VISIOA"), text);
}

TEST_F(WindowTest, ShowCommandsChangeVisibilityAndState) {
    const struct {
        DWORD style;
        std::vector<int> before;  // commands that set the window up
        int command;
        bool wasVisible;
        bool visible;
        bool zoomed;
        bool iconic;
        bool raised;
    } cases[] = {
        {0, {}, SW_SHOWMAXIMIZED, false, true, true, false, true},
        {WS_VISIBLE, {}, SW_SHOWMAXIMIZED, true, true, true, false, true},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_HIDE, true, false, true, false, false},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_SHOWNORMAL, true, true, false, false, true},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_SHOW, true, true, true, false, true},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_SHOWNA, true, true, true, false, false},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_MINIMIZE, true, true, false, true, false},
        {WS_VISIBLE | WS_MAXIMIZE, {SW_MINIMIZE}, SW_RESTORE, true, true, true, false, true},
        {WS_VISIBLE, {SW_SHOWMINIMIZED}, SW_RESTORE, true, true, false, false, true},
        {WS_VISIBLE | WS_MAXIMIZE, {}, SW_RESTORE, true, true, false, false, true},
        {WS_VISIBLE | WS_MINIMIZE, {}, SW_SHOWNOACTIVATE, true, true, false, false, false},
        {0, {}, SW_SHOWMINNOACTIVE, false, true, false, true, false},
        {0, {}, SW_HIDE, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << std::hex << c.style << " command " << std::dec << c.command);
        TopLevelWindow w(u"Case", u"case", c.style);
        for (int command : c.before) {
            ShowWindow(w.Handle(), command);
        }
        TopLevelWindow above(u"Above", u"above");  // on top of w
        EXPECT_EQ(c.wasVisible, ShowWindow(w.Handle(), c.command) != FALSE);
        EXPECT_EQ(c.visible, IsWindowVisible(w.Handle()) != FALSE);
        EXPECT_EQ(c.zoomed, IsZoomed(w.Handle()) != FALSE);
        EXPECT_EQ(c.iconic, IsIconic(w.Handle()) != FALSE);
        EXPECT_EQ(c.raised ? w.Handle() : above.Handle(), FindWindowW(nullptr, nullptr));
    }
}

TEST_F(WindowTest, TheWindowOrder) {
    TopLevelWindow first(u"Same", u"first");
    TopLevelWindow second(u"Same", u"second");
    EXPECT_EQ(second.Handle(), FindWindowW(u"Same", nullptr)) << "the newer is on top";
    EXPECT_TRUE(BringWindowToTop(first.Handle()));
    EXPECT_EQ(first.Handle(), FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(second.Handle(), FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(first.Handle(), FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.Handle(), HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_EQ(first.Handle(), FindWindowW(u"Same", nullptr)) << "no change of order";
    EXPECT_TRUE(IsWindowVisible(second.Handle()));
    EXPECT_TRUE(SetWindowPos(second.Handle(), nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(second.Handle()));
}

TEST_F(WindowTest, RepaintsAreCounted) {
    TopLevelWindow w(u"Paint", u"");
    EXPECT_EQ(0u, Info(w.Handle()).updates);
    EXPECT_TRUE(UpdateWindow(w.Handle()));
    EXPECT_TRUE(UpdateWindow(w.Handle()));
    EXPECT_EQ(2u, Info(w.Handle()).updates);
}

TEST_F(WindowTest, WhatIsNotAWindow) {
    HWND gone = CreateWindowExW(0, u"Gone", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(gone));
    EXPECT_TRUE(DestroyWindow(gone));
    EXPECT_FALSE(DestroyWindow(gone));
    for (HWND w : {gone, static_cast<HWND>(nullptr), TopLevelWindowHandle(0x12345)}) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_FALSE(ShowWindow(w, SW_SHOW));
        EXPECT_FALSE(UpdateWindow(w));
        EXPECT_FALSE(BringWindowToTop(w));
        EXPECT_FALSE(SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, 0));
        EXPECT_FALSE(IsZoomed(w));
        EXPECT_FALSE(SetWindowTextW(w, u"x"));
        char16_t text[4] = u"abc";
        EXPECT_EQ(0, GetWindowTextW(w, text, 4));
    }
    EXPECT_EQ(nullptr, FindWindowW(u"Gone", nullptr));
    // Only top-level windows with a class are made.
    TopLevelWindow parent(u"Parent", u"");
    EXPECT_EQ(nullptr, CreateWindowExW(0, u"Child", u"", 0, 0, 0, 0, 0, parent.Handle(), nullptr,
                                       nullptr, nullptr));
    EXPECT_EQ(nullptr,
              CreateWindowExW(0, u"", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr,
              CreateWindowExW(0, nullptr, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
