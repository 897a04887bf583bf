// The launch on a desktop: the Visio stand-in started by the launch shows a real window of
// class "VISIOA" on an X server, which the launch finds, maximises and raises above the host's
// window, as the X server and its window manager (openbox) report it; the window shows the
// page of the drawing opened, and the user's close quits the stand-in.

#include <gtest/gtest.h>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/e2e/launch/launch_fixture.h"
#include "tests/e2e/launch_x11/launch_x11_windows.h"
#include "tests/support_x11/x11_desktop.h"

namespace launch_test {
namespace {

using daderud_test::X11Desktop;

constexpr std::uint32_t kBoxColour = 0x3366CC;

// A drawing of one page with one large box in kBoxColour.
void WriteBoxDrawing(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    drawing::Drawing d;
    d.pages.push_back(drawing::MakePage("Page-1", 11, 8.5));
    drawing::DrawingShape box = drawing::MakeRectangle(1, 2, 2, 6, 5);
    box.SetFormula(drawing::kFillForegnd, "RGB(51,102,204)");
    d.pages[0].shapes.push_back(box);
    const drawing::FileResult saved = drawing::SaveVsdx(d, file.string());
    ASSERT_TRUE(saved.ok()) << saved.message;
}

class LaunchOnADesktopTest : public testing::Test {
protected:
    void SetUp() override {
        // The stand-in the launch starts shows its window on the test's desktop.
        m.Set("DISPLAY", desktop.Display());
        m.Set("DADERUD_WINDOWS", "x11");
        windows = UseX11Windows(desktop.Display());
    }

    bool Maximized(xcb_window_t w) {
        return desktop.HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               desktop.HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    bool FillsWorkArea(xcb_window_t w) {
        const X11Desktop::Rect frame = desktop.FrameGeometry(w);
        const X11Desktop::Rect area = desktop.WorkArea();
        return frame.x == area.x && frame.y == area.y && frame.width == area.width &&
               frame.height == area.height;
    }

    bool OnTop(xcb_window_t w) {
        const std::vector<xcb_window_t> clients = desktop.Clients();
        return !clients.empty() && clients.back() == w;
    }

    LaunchMachine m;     // first made, last ended: it ends the stand-in
    X11Desktop desktop;  // ended before the machine, after the windows
    std::shared_ptr<void> windows;
};

TEST_F(LaunchOnADesktopTest, VisiosWindowIsMaximisedAboveTheHostAndShowsThePage) {
    WriteBoxDrawing(m.Native("c", "P/Plant.vsdx"));
    ASSERT_TRUE(m.OpenHostWindow());
    ASSERT_TRUE(m.Launch(kEquipmentAddon, u"C:\\P\\Plant.vsdx", true));
    m.m_ui.Verify();

    const xcb_window_t visio = desktop.ClientOfClass("VISIOA");
    ASSERT_NE(XCB_NONE, visio) << "the stand-in's window is a client of the window manager";
    EXPECT_TRUE(desktop.WaitFor(
        [&] {
            return Maximized(visio) && FillsWorkArea(visio) && desktop.Active() == visio &&
                   OnTop(visio);
        },
        {visio}));
    EXPECT_TRUE(Maximized(visio));
    EXPECT_TRUE(FillsWorkArea(visio));
    EXPECT_EQ(visio, desktop.Active());
    EXPECT_TRUE(OnTop(visio)) << "above the host's window";
    EXPECT_EQ(2u, desktop.Clients().size());
    EXPECT_TRUE(desktop.WaitFor(
        [&] { return desktop.Text(visio, "_NET_WM_NAME") == "Plant.vsdx - Visio"; }, {visio}));
    // The page of the drawing opened, with its box, fills the maximised window.
    EXPECT_TRUE(
        desktop.WaitFor([&] { return desktop.CountPixels(visio, kBoxColour) > 10000; }, {visio}))
        << desktop.CountPixels(visio, kBoxColour) << " pixels of the box";
    const auto window = m.VisioWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(window->maximised);
    EXPECT_TRUE(window->onTop);
    EXPECT_GE(window->updates, 1u);
}

TEST_F(LaunchOnADesktopTest, ClosingVisiosWindowQuitsIt) {
    ASSERT_TRUE(m.Launch(kEquipmentAddon, u"C:\\Prog\\"));
    const xcb_window_t visio = desktop.ClientOfClass("VISIOA");
    ASSERT_NE(XCB_NONE, visio);
    ASSERT_EQ(1u, m.RunningVisios().size());
    desktop.RequestClose(visio);
    EXPECT_TRUE(desktop.WaitFor([&] { return desktop.ClientOfClass("VISIOA") == XCB_NONE; }));
    EXPECT_TRUE(m.RunningVisios().empty()) << "Visio quit";
    EXPECT_EQ(1, m.m_log.Count("quit"));
}

}  // namespace
}  // namespace launch_test
