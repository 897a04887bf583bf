#pragma once
// The desktop of a GUI test process: its own X server, a fixed look (the Adwaita theme, one
// font family, a desktop font, a resolution and a text scale; no input methods or
// accessibility bus), the
// windowing library started on it, and a GUI backend that records what the headless one
// records (help requests, lifecycle events). Made on first use and ended when the process
// ends: the library first, then the server.
//
// The look is DejaVu Sans for every face, "Sans 10" as the desktop font, 96 dots per inch and
// a text scale of 1, unless the test program's environment says otherwise (a test folder's
// extra.cmake): DADERUD_TEST_GUI_FAMILY, DADERUD_TEST_GUI_DESKTOP_FONT, DADERUD_TEST_GUI_DPI
// and DADERUD_TEST_GUI_DPI_SCALE (GDK_DPI_SCALE).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gui_ui_wx.h"
#include "platform/ui/ui_event.h"
#include "tests/support/xvfb_server.h"

namespace daderud_test {

// The GUI backend of the tests.
class TestGuiUi : public GuiUi {
public:
    struct HelpRequest {
        CString helpFile;
        long contextId = 0;
    };

    void DisplayHelp(const CString& helpFile, long contextId) override {
        m_help.push_back({helpFile, contextId});
    }
    void OnUiEvent(const UiEvent& event) override { m_events.push_back(event.Describe()); }

    const std::vector<HelpRequest>& HelpRequests() const { return m_help; }
    const std::vector<std::string>& EventLog() const { return m_events; }
    void Clear() {
        m_help.clear();
        m_events.clear();
    }

private:
    std::vector<HelpRequest> m_help;
    std::vector<std::string> m_events;
};

class GuiSession {
public:
    static GuiSession& Get();
    ~GuiSession();

    TestGuiUi& Ui() { return *m_ui; }
    const std::string& Display() const { return m_server.Display(); }

private:
    GuiSession();

    std::filesystem::path m_dir;
    XvfbServer m_server;
    std::unique_ptr<TestGuiUi> m_ui;
};

}  // namespace daderud_test
