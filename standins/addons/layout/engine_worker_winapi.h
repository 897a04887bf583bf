#pragma once
// The kernel32 calls of the Windows form of engine_worker.h, through plain types only
// (engine_worker_winapi.cpp alone includes <windows.h>).

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine_winapi {

// A child process with its standard input on a pipe of this process's and its standard output
// on a named pipe this process reads with a timeout.
struct Child {
    void* process = nullptr;
    void* input = nullptr;   // what the child reads
    void* output = nullptr;  // what the child writes
    void* event = nullptr;   // signalled when a read of `output` completes
};

// Starts the program (platform/win/child_process.h), without a window, handed its own pipe ends
// and this process's standard error and no other handle. False, with the system's error code,
// when it cannot be started.
bool Start(const std::u16string& program, Child& child, std::uint32_t& error);
// Writes the whole block to the child's standard input; false when the child has gone.
bool Write(Child& child, const char* data, std::size_t size);
// Reads what the child has written, waiting at most timeoutMs: 1 with `read` bytes, 0 when
// nothing came, -1 when the child has gone.
int Read(Child& child, char* buffer, std::size_t size, std::uint32_t timeoutMs, std::size_t& read);
// Ends the child if it still runs (TerminateProcess), waits for it and closes its handles.
void End(Child& child);

}  // namespace engine_winapi
