// Waiting on another process through the system (process_winapi.h).

#include "tests/windows/process_winapi.h"

#include <windows.h>

namespace daderud_test {

bool ProcessEnds(std::uint32_t processId, std::uint32_t timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

}  // namespace daderud_test
