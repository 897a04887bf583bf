/*
 * Runs each test against a folder and environment settings of its own. The constructor puts the
 * settings in place before the first run, and the test body then drives the program through Vis.
 * The call log in that folder is the shared record: Logged and StartedVisios read it afresh at
 * each call, and the destructor uses it to learn which processes must have ended.
 */
#include "tests/windows/windows_demo.h"

#include <cstdlib>
#include <sstream>

#include "tests/windows/process_winapi.h"

namespace daderud_test {

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // Moving on by one character counts overlapping matches: "aa" stands twice in "aaa". An empty
    // what matches at each position and at the end, so "ab" gives 3.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

WindowsDemo::WindowsDemo() {
    std::filesystem::create_directories(dir_.path() / "config");
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"APPDATA", (dir_.path() / "config").string()},
             {"DADERUD_UI", "console"},
             {"DADERUD_VISIO_LOG", VisioLog().string()},
             {"DADERUD_COM_SERVER_LOG", (dir_.path() / "servers.log").string()},
             {"DADERUD_DAO_PWHASH_LIMITS", "min"},
             {"DADERUD_LAYOUT_TEMPLATE", DADERUD_LAYOUT_TEMPLATE},
         }) {
        settings_.push_back(std::make_unique<ScopedSetting>(name, value));
    }
    // Kept out of the list above, whose pairs hold only strings, because this setting is passed no
    // value.
    settings_.push_back(std::make_unique<ScopedSetting>("DADERUD_ANSWER", std::nullopt));
}

WindowsDemo::~WindowsDemo() {
    // Runs in the destructor's body, while settings_ and dir_ still exist, so the stop sees the
    // same environment and log as the test's runs.
    const VisRun stop = Vis({u"visio", u"stop"});
    EXPECT_EQ(0, stop.status) << stop.output;
    // Every Visio the test started has ended, or ends as it quits.
    for (const std::uint32_t id : StartedVisios()) {
        EXPECT_TRUE(ProcessEnds(id, kVisioEndMs)) << "Visio " << id << " still runs\n" << Logs();
    }
}

std::vector<std::uint32_t> WindowsDemo::StartedVisios() const {
    std::vector<std::uint32_t> ids;
    std::error_code ec;
    if (!std::filesystem::exists(VisioLog(), ec)) {
        return ids;
    }
    // Each line of the call log starts with the process's id; a start is logged first.
    std::istringstream lines(ReadFileBytes(VisioLog()));
    for (std::string line; std::getline(lines, line);) {
        const auto blank = line.find(' ');
        // For "4712 start", blank is 4, the compare begins at 5, and strtoul stops at the blank
        // and yields 4712.
        if (blank != std::string::npos && line.compare(blank + 1, 5, "start") == 0) {
            ids.push_back(static_cast<std::uint32_t>(std::strtoul(line.c_str(), nullptr, 10)));
        }
    }
    return ids;
}

void WindowsDemo::MakeDemo() {
    const VisRun run = Vis({u"demo", Argument(Demo())});
    ASSERT_EQ(0, run.status) << run.output;
}

int WindowsDemo::Logged(const std::string& what) const {
    std::error_code ec;
    // A missing log counts as 0, and a line holding what twice adds 2.
    return std::filesystem::exists(VisioLog(), ec) ? Occurrences(ReadFileBytes(VisioLog()), what)
                                                   : 0;
}

std::string WindowsDemo::Logs() const {
    std::string logs;
    for (const auto& file : {dir_.path() / "servers.log", VisioLog()}) {
        std::error_code ec;
        logs += "--- " + file.filename().string() + ":\n" +
                (std::filesystem::exists(file, ec) ? ReadFileBytes(file) : "(none)\n");
    }
    return logs;
}

}  // namespace daderud_test
