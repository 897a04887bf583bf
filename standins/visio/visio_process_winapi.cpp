// The stand-in's processes on Windows (visio_process_winapi.h), through kernel32.

#include "standins/visio/visio_process_winapi.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace {

// An inheritable duplicate of the handle behind a stream of the C library, or null.
HANDLE InheritableHandleOf(std::FILE* stream) {
    std::fflush(stream);
    const int fd = _fileno(stream);
    if (fd < 0) {
        return nullptr;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return nullptr;
    }
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace

namespace visio_process {

bool Start(const std::u16string& program, const std::u16string& commandLine, void** process,
           std::uint32_t* error) {
    *process = nullptr;
    *error = 0;
    HANDLE output = InheritableHandleOf(stdout);
    HANDLE errors = InheritableHandleOf(stderr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    // Only these two handles are inherited.
    HANDLE inherited[2];
    DWORD count = 0;
    for (HANDLE h : {output, errors}) {
        if (h != nullptr) {
            inherited[count++] = h;
        }
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    STARTUPINFOEXW extended{};
    extended.StartupInfo = startup;
    extended.StartupInfo.cb = sizeof extended;
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    bool withList = false;
    if (count > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        withList = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                             count * sizeof(HANDLE), nullptr, nullptr) != FALSE;
        if (withList) {
            extended.lpAttributeList = list;
            flags |= EXTENDED_STARTUPINFO_PRESENT;
        } else {
            DeleteProcThreadAttributeList(list);
        }
    }
    std::vector<WCHAR> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(reinterpret_cast<LPCWSTR>(program.c_str()), line.data(), nullptr,
                                   nullptr, count > 0 ? TRUE : FALSE, flags, nullptr, nullptr,
                                   withList ? &extended.StartupInfo : &startup, &started);
    if (!ok) {
        *error = GetLastError();
    }
    if (withList) {
        DeleteProcThreadAttributeList(list);
    }
    for (DWORD i = 0; i < count; ++i) {
        CloseHandle(inherited[i]);
    }
    if (!ok) {
        return false;
    }
    CloseHandle(started.hThread);
    *process = started.hProcess;
    return true;
}

bool WaitForEnd(void* process) {
    return WaitForSingleObject(static_cast<HANDLE>(process), INFINITE) == WAIT_OBJECT_0;
}

bool ExitCode(void* process, std::uint32_t* code) {
    DWORD value = 0;
    if (!GetExitCodeProcess(static_cast<HANDLE>(process), &value)) {
        return false;
    }
    *code = value;
    return true;
}

void Terminate(void* process, std::uint32_t code) {
    TerminateProcess(static_cast<HANDLE>(process), code);
    WaitForSingleObject(static_cast<HANDLE>(process), INFINITE);
}

void Close(void* process) {
    CloseHandle(static_cast<HANDLE>(process));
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
