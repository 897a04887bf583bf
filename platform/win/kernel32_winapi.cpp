// The kernel32 bridge (kernel32_winapi.h): the only file of platform/win that includes
// <windows.h>.

#include "platform/win/kernel32_winapi.h"

#include <windows.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(DWORD) == sizeof(std::uint32_t), "32-bit codes on both sides");

namespace {

LPCWSTR Wide(const char16_t* text) {
    return reinterpret_cast<LPCWSTR>(text);
}

}  // namespace

namespace kernel32 {

bool BinaryType(const char16_t* path, std::uint32_t* type) {
    DWORD value = 0;
    if (!::GetBinaryTypeW(Wide(path), &value)) {
        return false;
    }
    *type = value;
    return true;
}

std::uint32_t FileAttributes(const char16_t* path) {
    return ::GetFileAttributesW(Wide(path));
}

bool ChangeFileAttributes(const char16_t* path, std::uint32_t attributes) {
    return ::SetFileAttributesW(Wide(path), attributes) != FALSE;
}

bool CopyOneFile(const char16_t* from, const char16_t* to, bool failIfExists) {
    return ::CopyFileW(Wide(from), Wide(to), failIfExists ? TRUE : FALSE) != FALSE;
}

std::uint32_t LastError() {
    return ::GetLastError();
}

void ChangeLastError(std::uint32_t code) {
    ::SetLastError(code);
}

std::uint32_t RunningProgramPath(char16_t* buffer, std::uint32_t capacity) {
    const DWORD n = ::GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(buffer), capacity);
    return n >= capacity ? 0 : n;
}

}  // namespace kernel32
