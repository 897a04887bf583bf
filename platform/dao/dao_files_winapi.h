#pragma once
// The kernel32 and advapi32 calls of the Windows forms of platform/dao, through plain types only
// (dao_files_winapi.cpp alone includes <windows.h>). Paths are UTF-16; errors are errno values.

#include <cstdint>

namespace dao_winapi {

// CreateFileW with CREATE_NEW; with ownerOnly, under a protected access list that grants the
// file's owner full control and nobody else anything.
int CreateNewFile(const char16_t* path, bool ownerOnly);
// Whether the path is a folder, and the file's size; an errno value when there is neither.
int FileFacts(const char16_t* path, bool* folder, std::uint64_t* size);

// A lock file beside a database: opened (created when missing) for reading and writing, else for
// reading; a null handle on failure.
void* OpenLockFile(const char16_t* path);
// LockFileEx of the file's first byte, shared or exclusive, without waiting: 0 when locked,
// EWOULDBLOCK when someone else holds a conflicting lock, another errno value otherwise.
int LockWithoutWaiting(void* file, bool exclusive);
void Unlock(void* file);
void CloseLockFile(void* file);
// Removes the file; false when it cannot be removed (another opener still has it open).
bool RemoveFile(const char16_t* path);

}  // namespace dao_winapi
