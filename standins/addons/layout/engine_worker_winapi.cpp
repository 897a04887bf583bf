// The Windows bridge of the engine's workers (engine_worker_winapi.h): the only file of the
// layout that includes <windows.h>.

#include "standins/addons/layout/engine_worker_winapi.h"

#include <windows.h>

#include "platform/win/child_process.h"

#include <algorithm>
#include <atomic>
#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace engine_winapi {

namespace {

constexpr DWORD kPipeBuffer = 1 << 20;

void CloseAll(std::initializer_list<HANDLE> handles) {
    for (HANDLE h : handles) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
    }
}

// The child's standard output: a named pipe of its own, whose server end this process reads
// with overlapped calls (an anonymous pipe cannot be waited on with a timeout).
bool MakeOutputPipe(HANDLE& server, HANDLE& client) {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\daderud-layout-engine-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++);
    server = ::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
        server = nullptr;
        return false;
    }
    client = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        client = nullptr;
        ::CloseHandle(server);
        server = nullptr;
        return false;
    }
    return true;
}

}  // namespace

bool Start(const std::u16string& program, Child& child, std::uint32_t& error) {
    // No end is inheritable: the child is handed its own ends alone (child_process.h), so that
    // workers started at once never hold each other's pipes.
    HANDLE inRead = nullptr, inWrite = nullptr, outServer = nullptr, outClient = nullptr;
    if (!::CreatePipe(&inRead, &inWrite, nullptr, kPipeBuffer)) {
        error = ::GetLastError();
        return false;
    }
    if (!MakeOutputPipe(outServer, outClient)) {
        error = ::GetLastError();
        CloseAll({inRead, inWrite});
        return false;
    }
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        error = ::GetLastError();
        CloseAll({inRead, inWrite, outServer, outClient});
        return false;
    }
    child_process::StandardHandles handles;
    handles.input = inRead;
    handles.output = outClient;
    handles.error = ::GetStdHandle(STD_ERROR_HANDLE);
    void* process = nullptr;
    const bool started = child_process::Start({program}, handles, true, &process, &error);
    // The child's ends belong to the child now.
    CloseAll({inRead, outClient});
    if (!started) {
        CloseAll({inWrite, outServer, event});
        return false;
    }
    child.process = process;
    child.input = inWrite;
    child.output = outServer;
    child.event = event;
    return true;
}

bool Write(Child& child, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, kPipeBuffer));
        if (!::WriteFile(child.input, data, chunk, &n, nullptr) || n == 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

int Read(Child& child, char* buffer, std::size_t size, std::uint32_t timeoutMs, std::size_t& read) {
    read = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = child.event;
    ::ResetEvent(child.event);
    DWORD n = 0;
    if (::ReadFile(child.output, buffer, static_cast<DWORD>(size), &n, &overlapped)) {
        read = n;
        return n > 0 ? 1 : -1;
    }
    if (::GetLastError() != ERROR_IO_PENDING) {
        return -1;  // the child has gone (ERROR_BROKEN_PIPE)
    }
    if (::WaitForSingleObject(child.event, timeoutMs) != WAIT_OBJECT_0) {
        ::CancelIo(child.output);
    }
    // Completed, or cancelled: a read that completed as it was cancelled keeps its bytes.
    if (::GetOverlappedResult(child.output, &overlapped, &n, TRUE)) {
        read = n;
        return n > 0 ? 1 : -1;
    }
    return ::GetLastError() == ERROR_OPERATION_ABORTED ? 0 : -1;
}

void End(Child& child) {
    if (child.process != nullptr) {
        if (::WaitForSingleObject(child.process, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(child.process, 1);
            ::WaitForSingleObject(child.process, INFINITE);
        }
    }
    CloseAll({child.input, child.output, child.event, child.process});
    child = Child{};
}

}  // namespace engine_winapi
