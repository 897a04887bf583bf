#pragma once
// The system calls of daderud-vis on Windows, through plain types only (host_winapi.cpp alone
// includes <windows.h>): processes waited on, the action lock's file (programs are started
// through platform/win/child_process.h). Paths are UTF-16.

#include <cstdint>
#include <string>

namespace host_winapi {

// Waits at most timeoutMs for the process with this identifier to end: 1 when it has ended or
// does not exist, 0 when it still runs, -1 when it cannot be waited on.
int WaitForProcessEnd(std::uint32_t pid, std::uint32_t timeoutMs);

// The action lock's file, opened (made when missing) for reading and writing, shared with the
// other actions' opens; null on failure, with the system's error.
void* OpenLockFile(const std::u16string& path, std::uint32_t* error);
// LockFileEx of one byte past anything the file holds, exclusive: 0 when held, 1 when another holds
// it and wait is false, else the system's error. With wait it waits as long as another holds it.
std::uint32_t LockExclusive(void* file, bool wait);
// The file's first bytes (at most 255), and its whole content replaced by text.
std::string ReadStart(void* file);
bool Rewrite(void* file, const std::string& text);
// Lets the lock go (when held) and closes the file.
void CloseLockFile(void* file, bool held);
// The system's message for an error, in UTF-8, without its line break.
std::string ErrorText(std::uint32_t error);
std::uint32_t CurrentProcessId();

}  // namespace host_winapi
