#pragma once
// Processes and events of the system for the tests (process_winapi.cpp alone includes
// <windows.h>): waiting on another process, and handles to wait on.

#include <cstdint>
#include <string>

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

// Runs program with the command line as written (not quoted again), its standard output and
// error both into output, its standard input none, and waits for it: its exit code, or -1 when
// it cannot be started. The output is what it wrote before it ended; its end is the process's,
// not the pipe's, since under Wine a process it starts (the desktop's explorer.exe) may hold the
// pipe for as long as the prefix lives.
long RunCapturingOutput(const std::u16string& program, const std::u16string& commandLine,
                        std::string& output);

}  // namespace daderud_test
