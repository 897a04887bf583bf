#pragma once
// Waiting on another process through the system (process_winapi.cpp alone includes <windows.h>),
// for the tests of servers that end.

#include <cstdint>

namespace daderud_test {

// Whether the process with this id has ended, or ends within timeoutMs milliseconds (a process
// that cannot be opened has ended).
bool ProcessEnds(std::uint32_t processId, std::uint32_t timeoutMs);

}  // namespace daderud_test
