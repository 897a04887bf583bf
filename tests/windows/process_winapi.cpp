// Processes and events of the system for the tests (process_winapi.h).

#include "tests/windows/process_winapi.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/win/child_process_winapi.h"

namespace daderud_test {

bool ProcessEnds(std::uint32_t processId, std::uint32_t timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) {
        return true;
    }
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

void* OpenProcessToWait(std::uint32_t processId) {
    return OpenProcess(SYNCHRONIZE, FALSE, processId);
}

void* NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void SignalEvent(void* event) {
    SetEvent(event);
}

void CloseSystemHandle(void* handle) {
    CloseHandle(handle);
}

long RunCapturingOutput(const std::u16string& program, const std::u16string& commandLine,
                        std::string& output) {
    output.clear();
    // A named pipe of this process's, read overlapped, so that the wait is on the process and
    // on the reads at once.
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\daderud-test-output-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++);
    HANDLE reader = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    if (reader == INVALID_HANDLE_VALUE) {
        return -1;
    }
    HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE) {
        CloseHandle(reader);
        return -1;
    }
    child_process::StandardHandles handles;
    handles.output = writer;
    handles.error = writer;
    void* process = nullptr;
    std::uint32_t error = 0;
    const bool started =
        child_process_winapi::Start(program, commandLine, handles, false, &process, &error);
    CloseHandle(writer);
    if (!started) {
        CloseHandle(reader);
        return -1;
    }
    HANDLE readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buffer[4096];
    bool ended = false;
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = readDone;
        ResetEvent(readDone);
        DWORD n = 0;
        BOOL read = ReadFile(reader, buffer, sizeof buffer, &n, &overlapped);
        if (!read && GetLastError() == ERROR_IO_PENDING) {
            // Nothing there yet: the read, or the program's end, whichever comes first. Once
            // it has ended, the pipe holds all it wrote, and an empty pipe is the end.
            if (!ended) {
                const HANDLE waits[2] = {readDone, static_cast<HANDLE>(process)};
                ended = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
            }
            if (ended) {
                CancelIo(reader);
            }
            read = GetOverlappedResult(reader, &overlapped, &n, TRUE);
            if (!read && ended && GetLastError() == ERROR_OPERATION_ABORTED) {
                break;
            }
        }
        if (!read) {
            break;  // every writer has let go
        }
        output.append(buffer, n);
    }
    CloseHandle(readDone);
    CloseHandle(reader);
    child_process_winapi::WaitForEnd(process, INFINITE);
    std::uint32_t code = 0;
    const bool exited = child_process_winapi::ExitCode(process, &code);
    child_process_winapi::Close(process);
    return exited ? static_cast<long>(static_cast<LONG>(code)) : -1;
}

}  // namespace daderud_test
