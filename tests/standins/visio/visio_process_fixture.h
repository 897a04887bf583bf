#pragma once
// The stand-in as a real program on a bus of the test's own: registered with /RegServer, started
// by COM activation, ended by Quit or by its failure modes; every process a test starts is gone
// when the test ends (TestBus). The stand-ins' log tells what they did.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/afx/message_filter.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_wire.h"
#include "platform/win/path_map.h"
#include "tests/support/test_processes.h"
#include "tests/support/visio_model_fixture.h"

namespace daderud_test {

inline std::u16string Text(const CComBSTR& b) {
    return std::u16string(b.view());
}

class VisioProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override {
        AfxOleTerm();
        CoUninitialize();
    }

    const std::filesystem::path& Folder() const { return m_bus.Folder(); }

    void Register() {
        daderud_test::ChildProcess reg =
            m_bus.Start(DADERUD_VISIO_PATH, {"daderud-visio", "/RegServer"});
        ASSERT_EQ(0, m_bus.WaitExit(reg));
    }

    // The lines of the stand-ins' log that contain text.
    std::vector<std::string> Log(const std::string& text) const {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(Folder() / "visio.log")) {
            return lines;
        }
        const std::string all = ReadFileBytes(Folder() / "visio.log");
        std::size_t start = 0;
        while (start < all.size()) {
            const std::size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            if (line.find(text) != std::string::npos) {
                lines.push_back(line);
            }
            start = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }
    // The starts to serve: lines "<pid> start ..." (not "start fails").
    std::size_t Starts() const {
        std::size_t n = 0;
        for (const std::string& line : Log(" start")) {
            const std::size_t blank = line.find(' ');
            const std::string rest = line.substr(blank + 1);
            n += (rest == "start" || rest.rfind("start \"", 0) == 0) ? 1 : 0;
        }
        return n;
    }

    static pid_t ProcessOf(const CVisioApplication& app) {
        CComVariant result;
        if (FAILED(app.GetUnknown()->Invoke(u"ProcessID", DISPATCH_PROPERTYGET, nullptr, 0, &result,
                                            nullptr)) ||
            result.vt != VT_I4) {
            return -1;
        }
        return result.lVal;
    }

    // Whether Visio's running object is registered on the bus now.
    bool Running() {
        CComPtr<IUnknown> unknown;
        return SUCCEEDED(GetActiveObject(CLSID_VisioApplication, nullptr, &unknown));
    }

    // Waits until the process has ended (it is the test's child, the test being a subreaper).
    static bool WaitGone(pid_t pid) {
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            return errno == ESRCH;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(
            &entry, 1, static_cast<int>(daderud_test::TestProcesses::kEventLimit.count() * 1000));
        close(fd);
        return ready == 1;
    }

    std::u16string Windows(const std::filesystem::path& p) { return WindowsPathOf(p).str(); }

    daderud_test::TestBus m_bus;
    ScopedSetting m_log{"DADERUD_VISIO_LOG", (m_bus.Folder() / "visio.log").string()};
};

}  // namespace daderud_test
