// The Windows bridge of platform/dao (dao_files_winapi.h): the only file of platform/dao that
// includes <windows.h>.

#include "platform/dao/dao_files_winapi.h"

#include <windows.h>

#include <sddl.h>

#include <cerrno>
#include <string>
#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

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
        case ERROR_LOCK_VIOLATION:
        case ERROR_SHARING_VIOLATION:
            return EWOULDBLOCK;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EACCES;
    }
}

// The protected access list of a file for its owner alone, in the security descriptor language:
// full control ("FA") for the user the process runs as, no entry inherited from the folder
// ("P"). Empty when the user cannot be told.
std::wstring OwnerOnlyDescriptor() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return std::wstring();
    }
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring descriptor;
    LPWSTR sid = nullptr;
    if (size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        descriptor = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return descriptor;
}

}  // namespace

namespace dao_winapi {

int CreateNewFile(const char16_t* path, bool ownerOnly) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof(security);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ownerOnly) {
        const std::wstring text = OwnerOnlyDescriptor();
        if (text.empty() || !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
            return EACCES;
        }
        security.lpSecurityDescriptor = descriptor;
    }
    const HANDLE file = ::CreateFileW(Wide(path), GENERIC_WRITE, 0, ownerOnly ? &security : nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = ::GetLastError();
    if (descriptor != nullptr) {
        ::LocalFree(descriptor);
    }
    if (file == INVALID_HANDLE_VALUE) {
        return ErrnoOf(error);
    }
    ::CloseHandle(file);
    return 0;
}

int FileFacts(const char16_t* path, bool* folder, std::uint64_t* size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Wide(path), GetFileExInfoStandard, &data)) {
        return ErrnoOf(::GetLastError());
    }
    *folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

void* OpenLockFile(const char16_t* path) {
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = ::CreateFileW(Wide(path), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        file = ::CreateFileW(Wide(path), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

int LockWithoutWaiting(void* file, bool exclusive) {
    OVERLAPPED at{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(static_cast<HANDLE>(file), flags, 0, 1, 0, &at)) {
        return 0;
    }
    return ErrnoOf(::GetLastError());
}

void Unlock(void* file) {
    OVERLAPPED at{};
    ::UnlockFileEx(static_cast<HANDLE>(file), 0, 1, 0, &at);
}

void CloseLockFile(void* file) {
    ::CloseHandle(static_cast<HANDLE>(file));
}

bool RemoveFile(const char16_t* path) {
    return ::DeleteFileW(Wide(path)) != FALSE;
}

}  // namespace dao_winapi
