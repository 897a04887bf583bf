#pragma once
// The kernel32 calls of the Windows form of file_io.h, through plain types only
// (file_io_winapi.cpp alone includes <windows.h>). Paths are UTF-16; errors are errno values, so
// that messages read as the Linux form's.

#include <cstdint>

namespace drawing_winapi {

// CreateFileW of an existing file for reading (others may read, write and replace it meanwhile); a
// null handle and the error in *error on failure.
void* OpenForReading(const char16_t* path, int* error);
// CreateFileW with CREATE_NEW for writing, shared with nobody; a null handle on failure.
void* CreateNewFile(const char16_t* path, int* error);
// Whether the open file is a file on disk (not a folder, a pipe or a device), and its size.
int FileFacts(void* file, bool* regular, std::uint64_t* size);
// One ReadFile or WriteFile of at most the bytes given; *done is how many moved (0 at the end of
// a file).
int Read(void* file, char* into, std::uint32_t room, std::uint32_t* done);
int Write(void* file, const char* from, std::uint32_t size, std::uint32_t* done);
// FlushFileBuffers: the file's bytes on the disk.
int Flush(void* file);
int Close(void* file);
// MoveFileExW over an existing file, in one step, written through to the disk.
int ReplaceWith(const char16_t* from, const char16_t* to);
void RemoveFile(const char16_t* path);
std::uint32_t ProcessId();

}  // namespace drawing_winapi
