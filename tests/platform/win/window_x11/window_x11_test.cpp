// Windows on an X display: another process's window found by class and title, maximised,
// raised and gone with its process, as the X server reports it, under a window manager
// (openbox) and without one; painting; and the choice of the window system.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"
#include "platform/win/window.h"
#include "platform/win/window_system.h"
#include "tests/support/test_processes.h"
#include "tests/support_x11/x11_desktop.h"

namespace {

using daderud_test::ChildProcess;
using daderud_test::X11Desktop;

struct Client {
    ChildProcess process;
    HWND window = nullptr;
    xcb_window_t id = XCB_NONE;
};

class X11WindowTest : public ::testing::Test {
protected:
    virtual X11Desktop::Manager ManagerKind() const { return X11Desktop::Manager::Openbox; }

    void SetUp() override {
        m_desktop.emplace(ManagerKind());
        m_display.emplace("DISPLAY", m_desktop->Display());
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        m_system = OpenX11WindowSystem(m_desktop->Display());
        ASSERT_NE(nullptr, m_system);
        m_override.emplace(*m_system);
    }

    void TearDown() override {
        m_override.reset();
        m_system.reset();
        CoUninitialize();
    }

    X11Desktop& Desktop() { return *m_desktop; }

    // A window-test-client with its window made.
    Client Start(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"window-test-client"};
        args.insert(args.end(), options.begin(), options.end());
        Client c;
        c.process = m_processes.Start(DADERUD_WINDOW_TEST_CLIENT, args);
        const std::string ready = m_processes.ReadLine(c.process);
        EXPECT_EQ(0u, ready.rfind("ready ", 0)) << ready;
        if (ready.rfind("ready ", 0) == 0) {
            c.id = static_cast<xcb_window_t>(std::stoul(ready.substr(6)));
            c.window = TopLevelWindowHandle(c.id);
        }
        return c;
    }

    std::string Command(Client& c, const std::string& command) {
        const std::string line = command + "\n";
        EXPECT_EQ(static_cast<ssize_t>(line.size()),
                  ::write(c.process.input, line.data(), line.size()));
        return m_processes.ReadLine(c.process);
    }

    bool Maximized(xcb_window_t w) {
        return Desktop().HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               Desktop().HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // ICCCM's WM_STATE: 1 normal, 3 iconic; 0 or none (-1) withdrawn.
    int WmState(xcb_window_t w) {
        const std::vector<std::uint32_t> state = Desktop().Words(w, "WM_STATE");
        return state.empty() ? -1 : static_cast<int>(state[0]);
    }

    bool FillsWorkArea(xcb_window_t w) {
        const X11Desktop::Rect frame = Desktop().FrameGeometry(w);
        const X11Desktop::Rect area = Desktop().WorkArea();
        return frame.x == area.x && frame.y == area.y && frame.width == area.width &&
               frame.height == area.height;
    }

    bool OnTop(xcb_window_t w) {
        const std::vector<xcb_window_t> clients = Desktop().Clients();
        return !clients.empty() && clients.back() == w;
    }

    daderud_test::TestProcesses m_processes;  // first made, last ended: it ends the clients
    std::optional<X11Desktop> m_desktop;
    std::optional<ScopedSetting> m_display;
    ScopedSetting m_choice{"DADERUD_WINDOWS", std::string("x11")};
    std::unique_ptr<WindowSystem> m_system;
    std::optional<ScopedWindowSystemOverride> m_override;
};

TEST_F(X11WindowTest, AnotherProcesssWindowIsFoundByClassAndTitle) {
    Client visio = Start({"--class=VISIOA", "--title=Drawing1 - Visio"});
    ASSERT_NE(nullptr, visio.window);
    EXPECT_EQ(visio.window, FindWindowW(u"VISIOA", nullptr));
    EXPECT_EQ(visio.window, FindWindowW(u"visioa", u"DRAWING1 - visio"));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIO", nullptr)) << "a prefix is another class";
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", u"Drawing2 - Visio"));
    char16_t text[64];
    EXPECT_EQ(16, GetWindowTextW(visio.window, text, 64));
    EXPECT_EQ(std::u16string(u"Drawing1 - Visio"), text);
    EXPECT_EQ(6, GetClassNameW(visio.window, text, 64));
    EXPECT_EQ(std::u16string(u"VISIOA"), text);
    EXPECT_TRUE(IsWindowVisible(visio.window));
    EXPECT_FALSE(IsZoomed(visio.window));
    EXPECT_FALSE(IsIconic(visio.window));
    // As the X server has it.
    EXPECT_EQ(visio.id, Desktop().ClientOfClass("VISIOA"));
    EXPECT_EQ("Drawing1 - Visio", Desktop().Text(visio.id, "_NET_WM_NAME"));
    EXPECT_EQ(1, WmState(visio.id)) << "managed by the window manager";

    // Renamed by its process, in a title Latin-1 cannot hold.
    EXPECT_EQ("ok", Command(visio, "title Plant 7 \u2013 Visio"));
    EXPECT_EQ(visio.window, FindWindowW(nullptr, u"plant 7 \u2013 VISIO"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Drawing1 - Visio"));
    EXPECT_EQ("Plant 7 \u2013 Visio", Desktop().Text(visio.id, "_NET_WM_NAME"));
    // Windows of other processes are theirs to name and destroy.
    EXPECT_FALSE(SetWindowTextW(visio.window, u"mine now"));
    EXPECT_FALSE(DestroyWindow(visio.window));
    EXPECT_TRUE(IsWindow(visio.window));
}

TEST_F(X11WindowTest, TheLaunchSequenceMaximisesAndRaisesAnotherProcesssWindow) {
    Client visio = Start({"--class=VISIOA", "--title=Drawing1 - Visio"});
    TopLevelWindow host(u"DaderudHost", u"Daderud", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const auto hostId = static_cast<xcb_window_t>(TopLevelWindowId(host.Handle()));
    ASSERT_TRUE(Desktop().WaitFor([&] { return OnTop(hostId); }));
    EXPECT_EQ(host.Handle(), FindWindowW(nullptr, nullptr)) << "the newer window is on top";
    const std::uint32_t paints = GetWindowSystem().Get(visio.window).value_or(WindowInfo{}).updates;

    // What the launch does with Visio's window.
    const HWND found = FindWindowW(u"VISIOA", nullptr);
    ASSERT_EQ(visio.window, found);
    EXPECT_TRUE(ShowWindow(found, SW_SHOWMAXIMIZED)) << "it was visible before";
    EXPECT_TRUE(UpdateWindow(found));
    EXPECT_TRUE(BringWindowToTop(found));

    // As the X server reports it.
    EXPECT_TRUE(Desktop().WaitFor(
        [&] {
            return Maximized(visio.id) && FillsWorkArea(visio.id) &&
                   Desktop().Active() == visio.id && OnTop(visio.id);
        },
        {visio.id}));
    EXPECT_TRUE(Maximized(visio.id));
    EXPECT_TRUE(FillsWorkArea(visio.id));
    EXPECT_EQ(visio.id, Desktop().Active());
    EXPECT_TRUE(OnTop(visio.id));
    // And as the window calls read it.
    EXPECT_TRUE(IsZoomed(found));
    EXPECT_EQ(found, FindWindowW(nullptr, nullptr)) << "above this process's own window";
    EXPECT_GT(GetWindowSystem().Get(found).value_or(WindowInfo{}).updates, paints)
        << "repainted by its process";
}

TEST_F(X11WindowTest, ShowCommandsOnAnotherProcesssWindow) {
    const struct {
        const char* style;
        std::vector<int> before;  // commands that set the window up
        int command;
        bool wasVisible;
        int wmState;  // as the window manager reports it: 1 normal, 3 iconic, -1 withdrawn
        bool maximized;
        bool activated;
    } cases[] = {
        {"visible", {}, SW_SHOWMAXIMIZED, true, 1, true, true},
        {"hidden", {}, SW_SHOWMAXIMIZED, false, 1, true, true},
        {"hidden", {}, SW_SHOWNA, false, 1, false, false},
        {"maximized", {}, SW_SHOWNORMAL, true, 1, false, true},
        {"maximized", {}, SW_HIDE, true, -1, false, false},
        {"visible", {}, SW_MINIMIZE, true, 3, false, false},
        {"visible", {SW_MINIMIZE}, SW_RESTORE, true, 1, false, true},
        {"maximized", {SW_MINIMIZE}, SW_RESTORE, true, 1, true, true},
        {"maximized", {}, SW_RESTORE, true, 1, false, true},
        {"minimized", {}, SW_SHOWNOACTIVATE, true, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " window, command " << c.command);
        Client w = Start({"--class=Case", std::string("--style=") + c.style});
        for (int command : c.before) {
            ShowWindow(w.window, command);
        }
        EXPECT_EQ(c.wasVisible, ShowWindow(w.window, c.command) != FALSE);
        EXPECT_TRUE(Desktop().WaitFor(
            [&] {
                const int state = WmState(w.id) == 0 ? -1 : WmState(w.id);
                return state == c.wmState &&
                       (c.wmState != 1 ||
                        (Maximized(w.id) == c.maximized && FillsWorkArea(w.id) == c.maximized)) &&
                       (!c.activated || Desktop().Active() == w.id);
            },
            {w.id}))
            << "WM_STATE " << WmState(w.id) << ", maximised " << Maximized(w.id);
        EXPECT_EQ(c.wmState != -1, IsWindowVisible(w.window) != FALSE);
        EXPECT_EQ(c.wmState == 3, IsIconic(w.window) != FALSE);
        if (c.wmState == 1) {
            EXPECT_EQ(c.maximized, IsZoomed(w.window) != FALSE);
            EXPECT_EQ(c.maximized, FillsWorkArea(w.id));
        }
        m_processes.Kill(w.process);
    }
}

TEST_F(X11WindowTest, TheWindowOrderIsTheStackingOrder) {
    Client first = Start({"--class=Same", "--title=first"});
    Client second = Start({"--class=Same", "--title=second"});
    ASSERT_TRUE(Desktop().WaitFor([&] { return OnTop(second.id); }));
    EXPECT_EQ(second.window, FindWindowW(u"Same", nullptr)) << "the newer is on top";
    EXPECT_TRUE(BringWindowToTop(first.window));
    EXPECT_TRUE(
        Desktop().WaitFor([&] { return OnTop(first.id) && Desktop().Active() == first.id; }));
    EXPECT_EQ(first.window, FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(Desktop().WaitFor([&] { return OnTop(second.id); }));
    EXPECT_EQ(second.window, FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(Desktop().WaitFor([&] { return OnTop(first.id); }));
    EXPECT_EQ(first.window, FindWindowW(u"Same", nullptr));
    EXPECT_TRUE(SetWindowPos(second.window, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_TRUE(Desktop().WaitFor([&] { return !Desktop().Viewable(second.id); }, {second.id}));
    EXPECT_FALSE(IsWindowVisible(second.window));
    EXPECT_EQ(first.window, FindWindowW(u"Same", nullptr));
}

TEST_F(X11WindowTest, WindowsVanishWithTheirProcess) {
    Client first = Start({"--class=VISIOA", "--title=first"});
    Client second = Start({"--class=VISIOA", "--title=second"});
    EXPECT_NE(first.window, second.window);
    EXPECT_EQ(first.window, FindWindowW(nullptr, u"first"));
    m_processes.Kill(first.process);
    const auto listed = [&](xcb_window_t w) {
        const std::vector<xcb_window_t> clients = Desktop().Clients();
        return std::find(clients.begin(), clients.end(), w) != clients.end();
    };
    EXPECT_TRUE(Desktop().WaitFor([&] { return !listed(first.id); }));
    EXPECT_FALSE(IsWindow(first.window));
    EXPECT_FALSE(ShowWindow(first.window, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(BringWindowToTop(first.window));
    EXPECT_EQ(second.window, FindWindowW(u"VISIOA", nullptr));
    m_processes.Kill(second.process);
    EXPECT_TRUE(Desktop().WaitFor([&] { return !listed(second.id); }));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr));
}

TEST_F(X11WindowTest, WhatThePainterDrawsIsOnTheScreen) {
    Client w = Start({"--class=Paint", "--colour=3366CC"});
    const auto centre = [&] {
        const X11Desktop::Rect r = Desktop().Geometry(w.id);
        return Desktop().Pixel(w.id, r.width / 2, r.height / 2);
    };
    EXPECT_TRUE(Desktop().WaitFor([&] { return centre() == 0x3366CC; }, {w.id}))
        << std::hex << centre();
    // A change of what it shows is painted soon after (InvalidateRect in its process).
    EXPECT_EQ("ok", Command(w, "colour 00AA00"));
    EXPECT_TRUE(Desktop().WaitFor([&] { return centre() == 0x00AA00; }, {w.id}))
        << std::hex << centre();
    const std::uint32_t paints = GetWindowSystem().Get(w.window).value_or(WindowInfo{}).updates;
    EXPECT_TRUE(UpdateWindow(w.window));
    EXPECT_GT(GetWindowSystem().Get(w.window).value_or(WindowInfo{}).updates, paints);

    // This process's own windows paint at once on UpdateWindow.
    TopLevelWindow own(u"OwnPaint", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    int painted = 0;
    WindowImage seen;
    ASSERT_TRUE(SetWindowHandlers(own.Handle(), WindowHandlers{[&](const WindowImage& image) {
                                                                   ++painted;
                                                                   seen = image;
                                                               },
                                                               nullptr, nullptr}));
    EXPECT_TRUE(UpdateWindow(own.Handle()));
    EXPECT_EQ(1, painted);
    const auto ownId = static_cast<xcb_window_t>(TopLevelWindowId(own.Handle()));
    const X11Desktop::Rect r = Desktop().Geometry(ownId);
    EXPECT_EQ(r.width, seen.width) << "the image is the client area";
    EXPECT_EQ(r.height, seen.height);
    EXPECT_EQ(seen.width * 4, seen.stride);
    EXPECT_EQ(std::vector<std::uint32_t>{1}, Desktop().Words(ownId, "_DADERUD_PAINTS"));
    EXPECT_EQ(1u, GetWindowSystem().Get(own.Handle()).value_or(WindowInfo{}).updates);
}

// CreateWindowExW's position (the frame's top left corner) and size (the client area), as the
// window manager keeps them; what is left to the system is the window manager's choice.
TEST_F(X11WindowTest, AWindowStartsWhereItsCreationPutsIt) {
    Client placed = Start({"--class=Placed", "--place=200,150,640,480"});
    Client sized = Start({"--class=Sized", "--place=-2147483648,0,300,200"});
    Client free = Start({"--class=Free"});
    const auto managed = [&](xcb_window_t w) {
        return !Desktop().Words(w, "_NET_FRAME_EXTENTS").empty() && WmState(w) == 1;
    };
    ASSERT_TRUE(Desktop().WaitFor(
        [&] { return managed(placed.id) && managed(sized.id) && managed(free.id); },
        {placed.id, sized.id, free.id}));
    const X11Desktop::Rect frame = Desktop().FrameGeometry(placed.id);
    EXPECT_EQ(200, frame.x);
    EXPECT_EQ(150, frame.y);
    const X11Desktop::Rect client = Desktop().Geometry(placed.id);
    EXPECT_EQ(640, client.width);
    EXPECT_EQ(480, client.height);
    const X11Desktop::Rect size = Desktop().Geometry(sized.id);
    EXPECT_EQ(300, size.width);
    EXPECT_EQ(200, size.height);
    const X11Desktop::Rect chosen = Desktop().Geometry(free.id);
    EXPECT_EQ(1024, chosen.width) << "the default size";
    EXPECT_EQ(768, chosen.height);
}

TEST_F(X11WindowTest, TheUsersCloseDestroysAWindowWithoutACloseHandler) {
    Client w = Start({"--class=Close"});
    Desktop().RequestClose(w.id);
    EXPECT_TRUE(Desktop().WaitFor([&] { return !IsWindow(w.window); }, {w.id}));
    EXPECT_EQ("failed", Command(w, "title still there?")) << "the process lives on";
}

TEST_F(X11WindowTest, AHiddenWindowOfThisProcessKeepsItsState) {
    TopLevelWindow w(u"Own", u"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE);
    const auto id = static_cast<xcb_window_t>(TopLevelWindowId(w.Handle()));
    EXPECT_TRUE(Desktop().WaitFor([&] { return Maximized(id) && FillsWorkArea(id); }, {id}));
    EXPECT_TRUE(IsZoomed(w.Handle()));
    EXPECT_TRUE(ShowWindow(w.Handle(), SW_HIDE));
    EXPECT_TRUE(Desktop().WaitFor([&] { return WmState(id) <= 0; }, {id}));
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
    EXPECT_TRUE(IsZoomed(w.Handle())) << "still maximised while hidden";
    EXPECT_EQ(w.Handle(), FindWindowW(u"Own", nullptr)) << "hidden windows are found too";
    EXPECT_FALSE(ShowWindow(w.Handle(), SW_SHOW));
    EXPECT_TRUE(Desktop().WaitFor([&] { return WmState(id) == 1 && Maximized(id); }, {id}));
    EXPECT_TRUE(FillsWorkArea(id));
}

TEST_F(X11WindowTest, WhatIsNotAWindow) {
    HWND gone = CreateWindowExW(0, u"Gone", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(gone));
    EXPECT_TRUE(DestroyWindow(gone));
    EXPECT_FALSE(DestroyWindow(gone));
    for (HWND w : {gone, static_cast<HWND>(nullptr), TopLevelWindowHandle(0x12345),
                   TopLevelWindowHandle(0x1234567890)}) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_FALSE(ShowWindow(w, SW_SHOW));
        EXPECT_FALSE(UpdateWindow(w));
        EXPECT_FALSE(BringWindowToTop(w));
        EXPECT_FALSE(SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, 0));
        EXPECT_FALSE(IsZoomed(w));
        EXPECT_FALSE(SetWindowTextW(w, u"x"));
        EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    }
    EXPECT_EQ(nullptr, FindWindowW(u"Gone", nullptr));
}

// Without a window manager the window system does its part itself.
class X11WithoutManagerTest : public X11WindowTest {
protected:
    X11Desktop::Manager ManagerKind() const override { return X11Desktop::Manager::None; }
};

TEST_F(X11WithoutManagerTest, AWindowIsMadeWhereItsCreationPutsIt) {
    Client placed = Start({"--class=Placed", "--place=120,80,320,240"});
    const X11Desktop::Rect r = Desktop().Geometry(placed.id);
    EXPECT_EQ(120, r.x);
    EXPECT_EQ(80, r.y);
    EXPECT_EQ(320, r.width);
    EXPECT_EQ(240, r.height);
}

TEST_F(X11WithoutManagerTest, WindowsAreFoundMaximisedAndRaised) {
    Client first = Start({"--class=VISIOA", "--title=first"});
    Client second = Start({"--class=VISIOA", "--title=second"});
    EXPECT_EQ(second.window, FindWindowW(u"VISIOA", nullptr)) << "the newer is on top";
    EXPECT_EQ(first.window, FindWindowW(nullptr, u"first"));
    EXPECT_TRUE(ShowWindow(first.window, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(BringWindowToTop(first.window));
    EXPECT_TRUE(Desktop().WaitFor(
        [&] {
            const X11Desktop::Rect r = Desktop().Geometry(first.id);
            const std::vector<xcb_window_t> children = Desktop().RootChildren();
            return r.x == 0 && r.y == 0 && r.width == Desktop().ScreenWidth() &&
                   r.height == Desktop().ScreenHeight() && !children.empty() &&
                   children.back() == first.id;
        },
        {first.id}));
    EXPECT_TRUE(Maximized(first.id));
    EXPECT_TRUE(IsZoomed(first.window));
    EXPECT_EQ(first.window, FindWindowW(u"VISIOA", nullptr));
    EXPECT_TRUE(ShowWindow(first.window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(first.window));
    EXPECT_EQ(second.window, FindWindowW(u"VISIOA", nullptr));
    m_processes.Kill(second.process);
    EXPECT_TRUE(Desktop().WaitFor([&] { return !Desktop().Viewable(second.id); }));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr)) << "hidden windows of others are not";
}

// Which window system a process takes.
TEST(WindowSystemChoiceTest, X11WithADisplayThatOpensElseTheBus) {
    X11Desktop desktop(X11Desktop::Manager::None);
    const std::optional<std::string> none;
    const struct {
        std::optional<std::string> display;
        std::optional<std::string> setting;
        WindowSystemKind kind;
    } cases[] = {
        {none, none, WindowSystemKind::Bus},
        {desktop.Display(), none, WindowSystemKind::X11},
        {desktop.Display(), "X11", WindowSystemKind::X11},
        {desktop.Display(), "bus", WindowSystemKind::Bus},
        {desktop.Display(), "carrier pigeon", WindowSystemKind::X11},
        {none, "x11", WindowSystemKind::Bus},
        {":65000", none, WindowSystemKind::Bus},
        {":65000", "x11", WindowSystemKind::Bus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPLAY " << c.display.value_or("(none)")
                                        << ", DADERUD_WINDOWS " << c.setting.value_or("(none)"));
        ScopedSetting display("DISPLAY", c.display);
        ScopedSetting setting("DADERUD_WINDOWS", c.setting);
        EXPECT_EQ(c.kind, ChooseWindowSystem());
    }
    EXPECT_EQ(nullptr, OpenX11WindowSystem(":65000"));
}

}  // namespace
