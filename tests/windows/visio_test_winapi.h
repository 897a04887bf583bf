#pragma once
// What the tests of the Visio stand-in and its add-ons ask of the system (visio_test_winapi.cpp
// alone includes <windows.h>): processes watched and run, windows sent messages, command lines
// split, access lists and owners changed.

#include <cstdint>
#include <string>
#include <vector>

namespace daderud_test {

// A process held open by its handle from the moment it is watched, so that its end is seen
// whenever it comes (its id is never taken for a later process's).
class ProcessWatch {
public:
    explicit ProcessWatch(std::uint32_t processId);
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    bool Opened() const { return m_process != nullptr; }
    // Whether it ends within timeoutMs milliseconds (waiting on its handle).
    bool Ends(std::uint32_t timeoutMs);
    // Its exit code, once it has ended.
    std::uint32_t ExitCode();

private:
    void* m_process = nullptr;
};

// Runs a program with the command line given and waits for its end: its exit code, or -1 when
// it cannot be started.
long RunProgram(const std::u16string& program, const std::u16string& commandLine);

// Asks a top-level window of any process to close (posts WM_CLOSE to the system's window).
bool PostClose(std::uint64_t window);
// Sends a window of this thread a message and answers what its window procedure answered:
// WM_CLOSE, WM_KEYDOWN with a virtual-key code.
constexpr std::uint32_t kCloseMessage = 0x0010;
constexpr std::uint32_t kKeyDownMessage = 0x0100;
std::intptr_t SendToWindow(std::uint64_t window, std::uint32_t message, std::uintptr_t wParam);
// Paints the window's invalid area now (UpdateWindow sends WM_PAINT) and answers the colour,
// 0x00RRGGBB, of a pixel of its client area as the screen shows it; 0xFFFFFFFF when it cannot
// be read.
std::uint32_t ClientPixel(std::uint64_t window, int x, int y);

// The arguments of a command line as the system splits them (shell32's CommandLineToArgvW).
std::vector<std::u16string> SystemSplitCommandLine(const std::u16string& commandLine);

// Gives the group (a SID in text, "S-1-1-0" for Everyone) rights on the file or folder through an
// entry of its access list (not inherited by what a folder holds), or, with kNoAccessList,
// takes its access list away: 0, the system's error, or kNotKept when the system answered
// success but the access list reads back as before (Wine keeps only what the file's POSIX mode
// can hold).
std::uint32_t GrantRights(const std::u16string& path, const char* sid, std::uint32_t rights);
// Makes the SID the owner of the file or folder: 0, the system's error, or kNotKept.
std::uint32_t ChangeOwner(const std::u16string& path, const char* sid);
constexpr std::uint32_t kNotKept = 0xFFFF0001;
// The system's rights: writing, and reading and running.
constexpr std::uint32_t kWriteRights = 0x40000000;       // GENERIC_WRITE
constexpr std::uint32_t kReadAndRunRights = 0xA0000000;  // GENERIC_READ | GENERIC_EXECUTE
constexpr std::uint32_t kNoAccessList = 0xFFFFFFFF;

}  // namespace daderud_test
