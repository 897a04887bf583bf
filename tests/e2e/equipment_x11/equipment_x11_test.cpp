// The equipment diagram on a desktop, as a person makes it: daderud-vis runs with real windows
// on an X server of the test's own under a window manager (openbox), and a user outside the
// program finds each window by its title and answers it from the keyboard, through the X
// server. The project asks for the launch dialog: Enter continues, the restart question that
// the add-ons path repair brings is answered Yes with its marked letter, and Visio's window
// ends maximised on top, showing the page the add-on drew last, with the drawing saved. Escape
// in the launch dialog instead starts no Visio. Every process ends with the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/com/com_runtime.h"
#include "src/visio/visio_wrappers.h"
#include "standins/visio/page_painter.h"
#include "standins/visio/page_viewer.h"
#include "tests/e2e/demo/demo_machine.h"
#include "tests/e2e/demo/expected_pages.h"
#include "tests/support/schema_db.h"
#include "tests/support_x11/x11_desktop.h"
#include "tests/support_x11/x11_user.h"

namespace demo_test {
namespace {

using daderud_test::X11Desktop;
using daderud_test::X11User;

constexpr const char* kLaunchTitle = "Launch Visio";
constexpr const char* kBoxTitle = "Daderud";

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ignored;
        if (!folder.empty() && std::filesystem::is_regular_file(folder + "/" + program, ignored)) {
            return true;
        }
    }
    return false;
}

// How many pixels of the picture differ from a page of the drawing as the stand-in paints it at
// that size, seen as the state says, with the tabs of the drawing's pages.
long Differing(const X11Desktop::Picture& shown, const drawing::Drawing& d, std::size_t page,
               const visio_standin::ViewState& state = {}) {
    std::vector<std::uint32_t> pixels(shown.pixels.size(), 0);
    const drawing::PagePicture picture = drawing::PictureOf(d.pages.at(page), d.fonts);
    visio_standin::PageTabs tabs;
    for (const drawing::DrawingPage& p : d.pages) {
        tabs.names.push_back(p.name);
    }
    tabs.shown = page;
    visio_standin::PaintPage(WindowImage{pixels.data(), shown.width, shown.height, shown.width * 4},
                             &picture, state, &tabs);
    long differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        differing += (pixels[i] & 0xFFFFFFu) != shown.pixels[i] ? 1 : 0;
    }
    return differing;
}

// The name of the page the running Visio calls active.
std::string ActivePageName() {
    std::string name;
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    {
        CVisioApplication app;
        CVisioPage page;
        CComBSTR text;
        if (GetVisioApplication(app) == S_OK && app.ActivePage(page) == S_OK &&
            page.getName(text) == S_OK) {
            name = CString(text.view()).ToUtf8();
        }
    }
    CoUninitialize();
    return name;
}

class EquipmentOnADesktopTest : public DemoMachine, public testing::Test {
protected:
    void SetUp() override {
#ifndef DADERUD_GUI_BUILT
        GTEST_SKIP() << "The real-window backend is not built (wxWidgets 3.2 with GTK 3 was not "
                        "found; scripts/install-deps.sh installs it).";
#endif
        for (const char* program : {"Xvfb", "openbox"}) {
            if (!OnPath(program)) {
                GTEST_SKIP() << program
                             << " is not installed (scripts/install-deps.sh installs it).";
            }
        }
        m_desktop.emplace();
        m_user.emplace(*m_desktop);
        MakeDemo();
        daderud_test::RunScript(ProjectFile(),
                                u"UPDATE VisOptions SET Value = 'TRUE' WHERE Property = "
                                u"'m_show_launch';");
    }

    // daderud-vis with real windows on the test's desktop; the stand-in it starts inherits
    // the display. The toolkit is kept from the user's own settings and services.
    std::unique_ptr<daderud_test::StartedProgram> StartOnTheDesktop() {
        return StartVis({"equipment"}, {{"DADERUD_UI", "gui"},
                                        {"DISPLAY", m_desktop->Display()},
                                        {"DADERUD_WINDOWS", "x11"},
                                        {"GDK_BACKEND", "x11"},
                                        {"GTK_THEME", "Adwaita"},
                                        {"GSETTINGS_BACKEND", "memory"},
                                        {"GTK_IM_MODULE", "gtk-im-context-simple"},
                                        {"NO_AT_BRIDGE", "1"},
                                        {"GTK_A11Y", "none"}});
    }

    // The window titled so, once it is on the screen with the keyboard focus; XCB_NONE (and a
    // failure that says what the program wrote) when it did not come.
    xcb_window_t Await(const char* title, const daderud_test::StartedProgram& vis) {
        const xcb_window_t w = m_user->WaitForWindow(title, vis.ExitDescriptor());
        if (w == XCB_NONE) {
            ADD_FAILURE() << "no window \"" << title << "\"; daderud-vis wrote:\n"
                          << vis.ErrorSoFar();
            return XCB_NONE;
        }
        EXPECT_TRUE(m_user->Focus(w)) << "\"" << title << "\" did not get the keyboard focus";
        return w;
    }

    bool Maximized(xcb_window_t w) {
        return m_desktop->HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               m_desktop->HasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    bool FillsWorkArea(xcb_window_t w) {
        const X11Desktop::Rect frame = m_desktop->FrameGeometry(w);
        const X11Desktop::Rect area = m_desktop->WorkArea();
        return frame.x == area.x && frame.y == area.y && frame.width == area.width &&
               frame.height == area.height;
    }

    bool OnTop(xcb_window_t w) {
        const std::vector<xcb_window_t> clients = m_desktop->Clients();
        return !clients.empty() && clients.back() == w;
    }

    pid_t OwnerOf(xcb_window_t w) {
        const std::vector<std::uint32_t> pid = m_desktop->Words(w, "_NET_WM_PID");
        return pid.empty() ? -1 : static_cast<pid_t>(pid[0]);
    }

    // Ends the desktop (the window manager, then the X server); then nothing the test started
    // may be left.
    void EndTheDesktop() {
        m_user.reset();
        m_desktop.reset();
        EXPECT_TRUE(RunningChildren().empty()) << RunningChildren().size() << " left running";
    }

    std::optional<X11Desktop> m_desktop;
    std::optional<X11User> m_user;
};

TEST_F(EquipmentOnADesktopTest, TheUserLaunchesVisioAndSeesThePageTheAddonDrew) {
    const std::unique_ptr<daderud_test::StartedProgram> vis = StartOnTheDesktop();

    // The launch dialog, a window of daderud-vis, before anything is done in Visio: Enter
    // presses Continue.
    const xcb_window_t launch = Await(kLaunchTitle, *vis);
    ASSERT_NE(XCB_NONE, launch);
    EXPECT_EQ(vis->Pid(), OwnerOf(launch));
    EXPECT_EQ(0, Log().Starts());
    m_user->Press("Return");
    EXPECT_TRUE(m_user->WaitUntilGone(launch));

    // Visio started with the development folder in its add-ons path: the path is put right,
    // Visio is told to quit, and the restart question comes; Alt+Y answers Yes.
    const xcb_window_t question = Await(kBoxTitle, *vis);
    ASSERT_NE(XCB_NONE, question);
    EXPECT_EQ(vis->Pid(), OwnerOf(question));
    EXPECT_EQ(1, Log().Starts());
    EXPECT_EQ(1, Log().Count("quit"));
    m_user->Press("y", daderud_test::kX11Alt);

    const daderud_test::ProgramRun run = vis->Wait();
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: " + EquipmentDrawing().string()))
        << run.out;
    // What the real windows showed is written out as the console writes it.
    EXPECT_NE(std::string::npos, run.err.find("--- Daderud ---\n" + std::string(kRestartQuestion) +
                                              "\n[Yes/No] Yes\n"))
        << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("Couldn't find Visio window")) << run.err;
    ASSERT_EQ(2, Log().Starts());
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 EquipmentDiagrams", "-> exit 0"));

    // The drawing saved: a page per process with every box and line the project asks for.
    const std::vector<ExpectedPage> expected = ExpectedPages(*this);
    const drawing::Drawing saved = ReadDrawing(EquipmentDrawing());
    ASSERT_EQ(expected.size(), saved.pages.size());
    ASSERT_GT(saved.pages.size(), 1u);
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].name);
        EXPECT_EQ(expected[p].name, saved.pages[p].name);
        const DrawnPage drawn = CountDrawn(saved.pages[p]);
        EXPECT_EQ(expected[p].boxes, drawn.boxes);
        EXPECT_EQ(expected[p].connectors, drawn.lines);
    }

    // The second Visio's window: maximised, active and on top, as the X server has it, titled
    // after the drawing.
    const pid_t visioPid = Log().Started().back();
    const xcb_window_t visio = m_desktop->ClientOfClass("VISIOA");
    ASSERT_NE(XCB_NONE, visio);
    EXPECT_EQ(visioPid, OwnerOf(visio));
    EXPECT_TRUE(m_desktop->WaitFor(
        [&] {
            return Maximized(visio) && FillsWorkArea(visio) && m_desktop->Active() == visio &&
                   OnTop(visio) && m_desktop->Clients().size() == 1;
        },
        {visio}));
    EXPECT_TRUE(Maximized(visio));
    EXPECT_TRUE(FillsWorkArea(visio));
    EXPECT_EQ(visio, m_desktop->Active());
    EXPECT_TRUE(OnTop(visio));
    EXPECT_EQ(1u, m_desktop->Clients().size()) << "daderud-vis's windows are gone";
    EXPECT_EQ("Riverside_Equipment_Diagram.vsd - Visio", m_desktop->Text(visio, "_NET_WM_NAME"));

    // It shows the active page, the last one the add-on added, pixel for pixel as the
    // stand-in paints the page saved; not the first page.
    EXPECT_EQ(saved.pages.back().name, ActivePageName());
    long differing = 0;
    X11Desktop::Picture picture;
    const std::size_t last = saved.pages.size() - 1;
    const auto shows = [&](std::size_t page, const visio_standin::ViewState& state) {
        return [&, page, state] {
            picture = m_desktop->Image(visio);
            differing = picture.pixels.empty() ? -1 : Differing(picture, saved, page, state);
            return differing == 0;
        };
    };
    EXPECT_TRUE(m_desktop->WaitFor(shows(last, {}), {visio}))
        << differing << " of " << picture.pixels.size() << " pixels differ from the active page";
    EXPECT_LT(0, Differing(picture, saved, 0)) << "the first page looks the same";

    // The user turns to the first page, then one on, and enlarges it twice; "0" shows the whole
    // page again.
    ASSERT_TRUE(m_user->Focus(visio));
    m_user->Press("Home");
    EXPECT_TRUE(m_desktop->WaitFor(shows(0, {}), {visio}))
        << differing << " pixels differ from the first page";
    m_user->Press("Next");
    EXPECT_TRUE(m_desktop->WaitFor(shows(1, {}), {visio}))
        << differing << " pixels differ from the second page";
    m_user->Press("equal");
    m_user->Press("KP_Add");
    visio_standin::ViewState near;
    near.zoom = visio_standin::PageViewer::kZoomStep * visio_standin::PageViewer::kZoomStep;
    EXPECT_TRUE(m_desktop->WaitFor(shows(1, near), {visio}))
        << differing << " pixels differ from the second page enlarged";
    m_user->Press("0");
    EXPECT_TRUE(m_desktop->WaitFor(shows(1, {}), {visio}))
        << differing << " pixels differ from the whole second page";

    // The user closes Visio; it quits.
    m_desktop->RequestClose(visio);
    EXPECT_TRUE(m_user->WaitUntilGone(visio));
    EXPECT_TRUE(daderud_test::WaitForEnd(visioPid));
    EndTheDesktop();
}

TEST_F(EquipmentOnADesktopTest, EscapeInTheLaunchDialogStartsNoVisio) {
    const std::unique_ptr<daderud_test::StartedProgram> vis = StartOnTheDesktop();
    const xcb_window_t launch = Await(kLaunchTitle, *vis);
    ASSERT_NE(XCB_NONE, launch);
    m_user->Press("Escape");
    EXPECT_TRUE(m_user->WaitUntilGone(launch));

    // The entry still looks for Visio's window, finds none and says so; Enter closes the box.
    const xcb_window_t notice = Await(kBoxTitle, *vis);
    ASSERT_NE(XCB_NONE, notice);
    m_user->Press("Return");

    const daderud_test::ProgramRun run = vis->Wait();
    EXPECT_EQ(3, run.status) << "cancelled" << run.out << run.err;
    EXPECT_NE(std::string::npos,
              run.err.find("--- Daderud ---\nCouldn't find Visio window\n[OK]\n"))
        << run.err;
    EXPECT_EQ(std::string::npos, run.err.find(kRestartQuestion)) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: none saved")) << run.out;
    EXPECT_EQ(0, Log().Starts());
    // Its windows are gone, as the window manager lists them.
    EXPECT_TRUE(m_desktop->WaitFor([&] { return m_desktop->Clients().empty(); }));
    EndTheDesktop();
}

}  // namespace
}  // namespace demo_test
