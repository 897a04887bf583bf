// Processes and events of the system for the tests (process_winapi.h).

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

void* OpenProcessToWait(std::uint32_t processId) {
    return OpenProcess(SYNCHRONIZE, FALSE, processId);
}

void* NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void SignalEvent(void* event) {
    SetEvent(event);
}

void CloseSystemHandle(void* handle) {
    CloseHandle(handle);
}

}  // namespace daderud_test
