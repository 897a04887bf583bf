// The stand-in's processes on Windows (visio_process_winapi.h), through kernel32.

#include "standins/visio/visio_process_winapi.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace {

// The system's handle behind a stream of the C library (flushed first), or null.
void* HandleOf(std::FILE* stream) {
    std::fflush(stream);
    const int fd = _fileno(stream);
    if (fd < 0) {
        return nullptr;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

namespace visio_process {

child_process::StandardHandles OutputHandles() {
    child_process::StandardHandles handles;
    handles.output = HandleOf(stdout);
    handles.error = HandleOf(stderr);
    return handles;
}

std::string ErrorText(std::uint32_t error) {
    LPWSTR text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string utf8;
    if (n > 0 && text != nullptr) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                             nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), size, nullptr,
                            nullptr);
    }
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == '.')) {
        utf8.pop_back();
    }
    return utf8.empty() ? "error " + std::to_string(error) : utf8;
}

std::uint32_t CurrentProcessId() {
    return GetCurrentProcessId();
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::vector<WCHAR> wide(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0);
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    HANDLE file = CreateFileW(wide.data(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE && written == bytes.size();
}

bool SendOutputTo(const std::u16string& path) {
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_APPEND | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return false;
    }
    // A program that COM started has no standard handles: descriptors 1 and 2 are made anew on
    // the file, and the C library's stdout and stderr, which were tied to no descriptor, are
    // tied to them (the old C library, msvcrt, reopens no such stream, so the tie is made by
    // hand; UCRT reopens it).
    for (std::FILE* stream : {stdout, stderr}) {
        const int target = stream == stdout ? 1 : 2;
        if (fd != target) {
            _dup2(fd, target);
        }
        if (_fileno(stream) < 0) {
#ifdef _UCRT
            _wfreopen(reinterpret_cast<LPCWSTR>(path.c_str()), L"ab", stream);
#else
            stream->_file = target;
            stream->_flag = _IOWRT;
#endif
        }
        _setmode(_fileno(stream), _O_BINARY);
    }
    if (fd > 2) {
        _close(fd);
    }
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}

void EndAbruptly() {
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) {
        Sleep(INFINITE);
    }
}

}  // namespace visio_process
