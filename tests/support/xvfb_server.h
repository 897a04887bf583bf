#pragma once
// An X server of its own for a test process: Xvfb started with -displayfd, so that it picks a
// free display and the start waits on the display number it writes (no polling, no sleep;
// bounded, for a server that never writes it), and ended (SIGTERM, SIGKILL when it has not
// ended within the bound, then reaped) with the object, or with the test process if that dies
// first.

#include <sys/types.h>
#include <string>

namespace daderud_test {

class XvfbServer {
public:
    // Starts the server; throws std::runtime_error when it cannot be started. The screen is
    // 1280x1024 at 24 bits and 96 dots per inch.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N".
    const std::string& Display() const { return m_display; }
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace daderud_test
