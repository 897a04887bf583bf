#pragma once
// The kernel32 calls of the Windows form of engine_process.h, through plain types only
// (engine_process_winapi.cpp alone includes <windows.h>).

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine_winapi {

// A child process with its standard input and output on pipes of this process's.
struct Child {
    void* process = nullptr;
    void* input = nullptr;   // what the child reads
    void* output = nullptr;  // what the child writes
};

// CreateProcessW of the program with the command line, without a window; its standard error is
// this process's. False, with the system's error code, when it cannot be started.
bool Start(const std::u16string& program, const std::u16string& commandLine, Child& child,
           std::uint32_t& error);
// Writes the request to the child's standard input, then closes it, and reads the child's
// standard output to its end, each on a thread of its own (CreateThread), while this thread
// waits at most timeoutMs for the process to end; a process still running then is ended
// (TerminateProcess). Answers whether the process ended by itself.
bool Exchange(Child& child, const std::string& request, std::string& answer,
              std::uint32_t timeoutMs);
std::uint32_t ExitCode(void* process);
void Close(void* handle);

}  // namespace engine_winapi
