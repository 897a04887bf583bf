#pragma once
// Runs an add-on program as its own process, directly (no shell): its arguments are the
// argument text exactly as given, as one argument, followed by the extra arguments that tell
// it how to reach this Visio. While the add-on runs, wait is called on a descriptor that becomes
// readable when the add-on's process ends (a pidfd; on Windows the process handle, the process
// being started with CreateProcessW and a command line that CommandLineToArgvW splits back into
// these arguments): the server serves calls in it, so the add-on can call back. The
// add-on's standard output and error are the server's (the server log, when COM started it).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/com/com_types.h"

namespace visio_standin {

// Waits until the add-on's process has ended: its pidfd is readable (on Windows: its process
// handle is signalled), as CoWaitForMultipleHandles waits; answers a failure when it cannot,
// RPC_E_TIMEOUT when the add-on's time is up. After a failed wait the add-on is ended.
using WaitReadable = std::function<HRESULT(WaitHandle process)>;

// A wait that serves nothing: poll on the descriptor (on Windows: wait on the handle).
HRESULT PollReadable(WaitHandle process);

struct AddonRun {
    HRESULT hr = E_FAIL;  // S_OK exactly when the add-on exited with status 0
    int exitStatus = -1;  // the exit status, or -1 when it did not exit normally
    // What happened, in words: "exit 0", "signal 9" (on Windows "ended by exception
    // 0xC0000005"), "cannot start: ...".
    std::string what;
};

AddonRun RunAddonProgram(const std::filesystem::path& program, std::u16string_view argument,
                         const std::vector<std::string>& extraArguments, const WaitReadable& wait);

}  // namespace visio_standin
