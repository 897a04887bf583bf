// The Windows bridge of the layout's child process (engine_process_winapi.h): the only file of
// the layout that includes <windows.h>.

#include "standins/addons/layout/engine_process_winapi.h"

#include <windows.h>

#include <algorithm>
#include <vector>

// Runs a child program for one request and one answer, with its standard input and output on
// pipes. Start makes the pipes and the process and fills a Child; Exchange then feeds the request
// and collects the answer on two threads while the calling thread waits on the process. Exchange
// uses up the input handle, so the caller is left to read the exit code and close the output and
// process handles.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace engine_winapi {

namespace {

// A pipe whose one end the child inherits.
bool MakePipe(HANDLE& read, HANDLE& write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&read, &write, &inherit, 0)) {
        return false;
    }
    // This process's end is not inherited.
    ::SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

// The child's two pipe ends are closed here whether or not the launch works: if this process kept
// outWrite, the reader in Exchange would never see the end of the output.
bool Start(const std::u16string& program, const std::u16string& commandLine, Child& child,
           std::uint32_t& error) {
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
    if (!MakePipe(inRead, inWrite, true)) {
        error = ::GetLastError();
        return false;
    }
    if (!MakePipe(outRead, outWrite, false)) {
        error = ::GetLastError();
        ::CloseHandle(inRead);
        ::CloseHandle(inWrite);
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets a mutable, null-terminated copy.
    std::vector<WCHAR> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    const BOOL started =
        ::CreateProcessW(reinterpret_cast<LPCWSTR>(program.c_str()), line.data(), nullptr, nullptr,
                         TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    // Read before the CloseHandle calls below, which could replace the thread's last error.
    error = started ? 0 : ::GetLastError();
    // The child's ends belong to the child now.
    ::CloseHandle(inRead);
    ::CloseHandle(outWrite);
    if (!started) {
        ::CloseHandle(inWrite);
        ::CloseHandle(outRead);
        return false;
    }
    ::CloseHandle(info.hThread);
    child.process = info.hProcess;
    child.input = inWrite;
    child.output = outRead;
    return true;
}

namespace {

struct Transfer {
    HANDLE pipe;
    const std::string* request;  // what is written, or null
    std::string* answer;         // what is read, or null
};

// Thread body for either direction, chosen by whether request is set. The writer closes its pipe
// when done, which is how the child sees the end of its input; the reader leaves its pipe to the
// caller.
DWORD WINAPI Move(LPVOID argument) {
    Transfer& t = *static_cast<Transfer*>(argument);
    if (t.request != nullptr) {
        const char* data = t.request->data();
        std::size_t size = t.request->size();
        while (size > 0) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
            if (!::WriteFile(t.pipe, data, chunk, &n, nullptr)) {
                break;
            }
            data += n;
            size -= n;
        }
        ::CloseHandle(t.pipe);
    } else {
        char buffer[65536];
        DWORD n = 0;
        while (::ReadFile(t.pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            t.answer->append(buffer, n);
        }
    }
    return 0;
}

}  // namespace

// Writing and reading overlap because a single thread could block on a full input pipe while the
// child blocks on a full output pipe. The Transfer objects live on this stack, so both threads are
// joined before returning.
bool Exchange(Child& child, const std::string& request, std::string& answer,
              std::uint32_t timeoutMs) {
    Transfer in{child.input, &request, nullptr};
    Transfer out{child.output, nullptr, &answer};
    child.input = nullptr;  // the writer closes it
    HANDLE writer = ::CreateThread(nullptr, 0, Move, &in, 0, nullptr);
    if (writer == nullptr) {
        ::CloseHandle(in.pipe);
    }
    HANDLE reader = ::CreateThread(nullptr, 0, Move, &out, 0, nullptr);
    bool ended = timeoutMs > 0 && ::WaitForSingleObject(child.process, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        ::TerminateProcess(child.process, 1);
        ::WaitForSingleObject(child.process, INFINITE);
    }
    // The child's ends of the pipes are closed with it: both threads come to an end.
    for (HANDLE thread : {writer, reader}) {
        if (thread != nullptr) {
            ::WaitForSingleObject(thread, INFINITE);
            ::CloseHandle(thread);
        }
    }
    if (reader == nullptr) {
        ended = false;
    }
    return ended;
}

std::uint32_t ExitCode(void* process) {
    // Starts at 1 so that a failed query reads as a failed run.
    DWORD code = 1;
    ::GetExitCodeProcess(process, &code);
    return code;
}

void Close(void* handle) {
    if (handle != nullptr) {
        ::CloseHandle(handle);
    }
}

}  // namespace engine_winapi
