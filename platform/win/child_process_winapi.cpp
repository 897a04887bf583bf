// The kernel32 bridge of child_process.h (child_process_winapi.h): the only file of starting
// programs that includes <windows.h>.

#include "platform/win/child_process_winapi.h"

#include <windows.h>

#include <mutex>
#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(HANDLE) == sizeof(void*), "handles are pointers on both sides");
static_assert(child_process::kBadArguments == ERROR_BAD_ARGUMENTS, "the system's code");

namespace {

// Taken by each start for as long as its inheritable copies exist, so that no program started
// from another thread meanwhile can be handed them, whatever the system makes of handle lists.
std::mutex g_starting;

bool IsHandle(void* handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The inheritable copies of one start's standard handles, closed when it is over.
class InheritedCopies {
public:
    InheritedCopies() = default;
    InheritedCopies(const InheritedCopies&) = delete;
    InheritedCopies& operator=(const InheritedCopies&) = delete;
    ~InheritedCopies() {
        for (HANDLE copy : m_copies) {
            CloseHandle(copy);
        }
    }

    // An inheritable copy of handle (null for none); false with the system's error.
    bool Copy(void* handle, HANDLE* copy, DWORD* error) {
        *copy = nullptr;
        if (!IsHandle(handle)) {
            return true;
        }
        if (!DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(handle), GetCurrentProcess(),
                             copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
            *error = GetLastError();
            return false;
        }
        m_copies.push_back(*copy);
        return true;
    }

    std::vector<HANDLE>& Handles() { return m_copies; }

private:
    std::vector<HANDLE> m_copies;
};

// The start's attribute list naming the handles it hands over.
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE>& handles) {
        if (handles.empty()) {
            return;
        }
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            m_error = GetLastError();
            return;
        }
        m_list = list;
        if (!UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            m_error = GetLastError();
        }
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    ~HandleList() {
        if (m_list != nullptr) {
            DeleteProcThreadAttributeList(m_list);
        }
    }

    LPPROC_THREAD_ATTRIBUTE_LIST List() const { return m_list; }
    DWORD Error() const { return m_error; }

private:
    std::vector<unsigned char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    DWORD m_error = 0;
};

}  // namespace

namespace child_process_winapi {

child_process::StandardHandles OwnStandardHandles() {
    child_process::StandardHandles own;
    own.input = GetStdHandle(STD_INPUT_HANDLE);
    own.output = GetStdHandle(STD_OUTPUT_HANDLE);
    own.error = GetStdHandle(STD_ERROR_HANDLE);
    for (void** handle : {&own.input, &own.output, &own.error}) {
        if (!IsHandle(*handle)) {
            *handle = nullptr;
        }
    }
    return own;
}

bool Start(const std::u16string& program, const std::u16string& commandLine,
           const child_process::StandardHandles& handles, bool noWindow, void** process,
           std::uint32_t* error) {
    *process = nullptr;
    *error = 0;
    const std::lock_guard lock(g_starting);
    InheritedCopies copies;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    DWORD failure = 0;
    if (!copies.Copy(handles.input, &startup.StartupInfo.hStdInput, &failure) ||
        !copies.Copy(handles.output, &startup.StartupInfo.hStdOutput, &failure) ||
        !copies.Copy(handles.error, &startup.StartupInfo.hStdError, &failure)) {
        *error = failure;
        return false;
    }
    const HandleList list(copies.Handles());
    if (list.Error() != 0) {
        *error = list.Error();
        return false;
    }
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (noWindow ? CREATE_NO_WINDOW : 0);
    if (list.List() != nullptr) {
        startup.lpAttributeList = list.List();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    std::vector<WCHAR> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(reinterpret_cast<LPCWSTR>(program.c_str()), line.data(), nullptr, nullptr,
                        copies.Handles().empty() ? FALSE : TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &started)) {
        *error = GetLastError();
        return false;
    }
    CloseHandle(started.hThread);
    *process = started.hProcess;
    return true;
}

bool WaitForEnd(void* process, std::uint32_t timeoutMs) {
    return WaitForSingleObject(static_cast<HANDLE>(process), timeoutMs) == WAIT_OBJECT_0;
}

bool ExitCode(void* process, std::uint32_t* code) {
    DWORD value = 0;
    if (!GetExitCodeProcess(static_cast<HANDLE>(process), &value)) {
        return false;
    }
    *code = value;
    return true;
}

void End(void* process, std::uint32_t code) {
    if (WaitForSingleObject(static_cast<HANDLE>(process), 0) != WAIT_OBJECT_0) {
        TerminateProcess(static_cast<HANDLE>(process), code);
        WaitForSingleObject(static_cast<HANDLE>(process), INFINITE);
    }
}

void Close(void* process) {
    if (process != nullptr) {
        CloseHandle(static_cast<HANDLE>(process));
    }
}

}  // namespace child_process_winapi
