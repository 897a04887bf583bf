#pragma once
// Processes and events of the system for the tests (process_winapi.cpp alone includes
// <windows.h>): waiting on another process, and handles to wait on.

#include <cstdint>

namespace daderud_test {

// Whether the process with this id has ended, or ends within timeoutMs milliseconds (a process
// that cannot be opened has ended).
bool ProcessEnds(std::uint32_t processId, std::uint32_t timeoutMs);

// A handle of the process with this id that is signalled when it ends (null when it cannot be
// opened).
void* OpenProcessToWait(std::uint32_t processId);
// A new event of the system's, not signalled, that stays signalled once SignalEvent is called.
void* NewEvent();
void SignalEvent(void* event);
void CloseSystemHandle(void* handle);

}  // namespace daderud_test
