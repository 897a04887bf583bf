#pragma once
// The demo machine of the Windows tests of daderud-vis.exe.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/vis_run.h"

namespace daderud_test {

// How many times what stands in text.
int Occurrences(const std::string& text, const std::string& what);

// The demo machine of one test: the demo made in a folder of its own, the settings of every run
// in this process's environment (the runs, and the Visio that ole32 starts for them, inherit
// it): the console for messages, the stand-in's call log and the server log in the test's
// folder, the current project in a configuration folder of its own.
class WindowsDemo : public testing::Test {
protected:
    // How long a Visio that quit is given to end.
    static constexpr std::uint32_t kVisioEndMs = 30000;

    WindowsDemo();
    // Quits the Visio an action left running, and checks that every Visio started has ended.
    ~WindowsDemo() override;

    VisRun Vis(const std::vector<std::u16string>& arguments) { return RunVis(arguments); }
    // Makes the demo in Demo() and checks that it worked.
    void MakeDemo();
    // A setting for the runs from here to the end of the test.
    void Set(const char* name, const std::string& value) {
        settings_.push_back(std::make_unique<ScopedSetting>(name, value));
    }

    std::filesystem::path Demo() const { return dir_.path() / "demo"; }
    std::filesystem::path Project() const { return Demo() / "project"; }
    std::filesystem::path VisioLog() const { return dir_.path() / "visio.log"; }
    // How many lines of the stand-in's call log hold what.
    int Logged(const std::string& what) const;
    // The process ids of the Visios started so far, from the call log.
    std::vector<std::uint32_t> StartedVisios() const;
    // The server log and the stand-in's call log so far, for a failure's message.
    std::string Logs() const;

    TempDir dir_;
    std::vector<std::unique_ptr<ScopedSetting>> settings_;
};

}  // namespace daderud_test
