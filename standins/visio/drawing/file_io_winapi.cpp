// The Windows bridge of the drawing files' whole-file reads and writes (file_io_winapi.h): the
// only file of the drawing library that includes <windows.h>.

#include "standins/visio/drawing/file_io_winapi.h"

#include <windows.h>

#include <cerrno>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace drawing_winapi {

namespace {

LPCWSTR Wide(const char16_t* text) {
    return reinterpret_cast<LPCWSTR>(text);
}

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        default:
            return EIO;
    }
}

int LastErrno() {
    return ErrnoOf(::GetLastError());
}

void* Opened(HANDLE handle, int* error) {
    if (handle == INVALID_HANDLE_VALUE) {
        *error = LastErrno();
        return nullptr;
    }
    *error = 0;
    return handle;
}

}  // namespace

void* OpenForReading(const char16_t* path, int* error) {
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, so that it is told apart from a file
    // that cannot be opened, and refused as not a file. The read shares the file for deleting
    // too, so that it keeps no writer from replacing it.
    return Opened(
        ::CreateFileW(Wide(path), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr),
        error);
}

void* CreateNewFile(const char16_t* path, int* error) {
    return Opened(::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr),
                  error);
}

int FileFacts(void* file, bool* regular, std::uint64_t* size) {
    BY_HANDLE_FILE_INFORMATION facts{};
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        *regular = false;
        return 0;
    }
    if (!::GetFileInformationByHandle(file, &facts)) {
        return LastErrno();
    }
    *regular = (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    *size = (static_cast<std::uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    return 0;
}

int Read(void* file, char* into, std::uint32_t room, std::uint32_t* done) {
    DWORD n = 0;
    if (!::ReadFile(file, into, room, &n, nullptr)) {
        return LastErrno();
    }
    *done = n;
    return 0;
}

int Write(void* file, const char* from, std::uint32_t size, std::uint32_t* done) {
    DWORD n = 0;
    if (!::WriteFile(file, from, size, &n, nullptr)) {
        return LastErrno();
    }
    *done = n;
    return 0;
}

int Flush(void* file) {
    return ::FlushFileBuffers(file) ? 0 : LastErrno();
}

int Close(void* file) {
    return ::CloseHandle(file) ? 0 : LastErrno();
}

int ReplaceWith(const char16_t* from, const char16_t* to) {
    return ::MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrno();
}

void RemoveFile(const char16_t* path) {
    ::DeleteFileW(Wide(path));
}

std::uint32_t ProcessId() {
    return ::GetCurrentProcessId();
}

}  // namespace drawing_winapi
