#include "standins/daderud/host_winapi.h"

#include <windows.h>

namespace host_winapi {

namespace {

LPCWSTR W(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

OVERLAPPED FirstByte() {
    OVERLAPPED at{};
    return at;  // offset 0
}

// The byte locked: far past the holder's line, so that a waiting action can read the line while
// the lock keeps others from the locked byte (a lock may lie beyond the end of a file).
OVERLAPPED LockedByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    return at;
}

}  // namespace

int WaitForProcessEnd(std::uint32_t pid, std::uint32_t timeoutMs) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER ? 1 : -1;  // no such process
    }
    const DWORD waited = ::WaitForSingleObject(process, timeoutMs);
    ::CloseHandle(process);
    return waited == WAIT_OBJECT_0 ? 1 : waited == WAIT_TIMEOUT ? 0 : -1;
}

void* OpenLockFile(const std::u16string& path, std::uint32_t* error) {
    HANDLE file =
        ::CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = ::GetLastError();
        return nullptr;
    }
    return file;
}

std::uint32_t LockExclusive(void* file, bool wait) {
    OVERLAPPED at = LockedByte();
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (::LockFileEx(file, flags, 0, 1, 0, &at)) {
        return 0;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? 1 : error;
}

std::string ReadStart(void* file) {
    char buffer[255];
    DWORD n = 0;
    OVERLAPPED at = FirstByte();
    if (!::ReadFile(file, buffer, sizeof buffer, &n, &at)) {
        return {};
    }
    return std::string(buffer, n);
}

bool Rewrite(void* file, const std::string& text) {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
        return false;
    }
    DWORD written = 0;
    OVERLAPPED at = FirstByte();
    return text.empty() ||
           (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, &at) &&
            written == text.size());
}

void CloseLockFile(void* file, bool held) {
    if (held) {
        OVERLAPPED at = LockedByte();
        ::UnlockFileEx(file, 0, 1, 0, &at);
    }
    ::CloseHandle(file);
}

std::string ErrorText(std::uint32_t error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string utf8;
    if (n > 0) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                               nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), size, nullptr,
                              nullptr);
        ::LocalFree(text);
    }
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == '.')) {
        utf8.pop_back();
    }
    return utf8.empty() ? "error " + std::to_string(error) : utf8;
}

std::uint32_t CurrentProcessId() {
    return ::GetCurrentProcessId();
}

}  // namespace host_winapi
