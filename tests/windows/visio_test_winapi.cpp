// Processes, windows, command lines and access lists through the system (visio_test_winapi.h).

#include "tests/windows/visio_test_winapi.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

namespace daderud_test {

namespace {

// On Windows wchar_t and char16_t are both 16 bits wide. The pointer borrows the string's buffer,
// so it holds only while that string lives unchanged.
LPCWSTR Wide(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// The owner or the access list of a file, in the system's text form.
std::string SecurityText(const std::u16string& path, SECURITY_INFORMATION what) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(Wide(path), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr,
                              &descriptor) != ERROR_SUCCESS) {
        // An empty text stands for a failed reading, here and when the conversion below fails.
        return {};
    }
    LPSTR text = nullptr;
    std::string copy;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, what,
                                                             &text, nullptr)) {
        copy = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return copy;
}

}  // namespace

// Waiting needs the SYNCHRONIZE right, and reading the exit code needs the query right. A failed
// open leaves the handle null, which Opened reports.
ProcessWatch::ProcessWatch(std::uint32_t processId)
    : m_process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {}

ProcessWatch::~ProcessWatch() {
    if (m_process != nullptr) {
        CloseHandle(static_cast<HANDLE>(m_process));
    }
}

// A timeout of 0 only asks whether the process has ended already. False also comes back when the
// process was never opened.
bool ProcessWatch::Ends(std::uint32_t timeoutMs) {
    return m_process != nullptr &&
           WaitForSingleObject(static_cast<HANDLE>(m_process), timeoutMs) == WAIT_OBJECT_0;
}

// Does not wait: a process still running, or one never opened, answers STILL_ACTIVE (259), so call
// Ends first.
std::uint32_t ProcessWatch::ExitCode() {
    DWORD code = STILL_ACTIVE;
    if (m_process != nullptr) {
        GetExitCodeProcess(static_cast<HANDLE>(m_process), &code);
    }
    return code;
}

long RunProgram(const std::u16string& program, const std::u16string& commandLine) {
    // CreateProcessW may write into its command line buffer, so it gets a copy of its own.
    std::u16string line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(Wide(program), reinterpret_cast<LPWSTR>(line.data()), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return -1;
    }
    CloseHandle(started.hThread);
    // There is no time limit here: a program that does not end holds up the test.
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    return static_cast<long>(code);
}

// The message is only queued, so true does not mean that the window has closed; wait for the
// effect separately.
bool PostClose(std::uint64_t window) {
    return PostMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), WM_CLOSE, 0,
                        0) != FALSE;
}

// Returns only after the window procedure has handled the message, so a handler's effects can be
// checked straight afterwards.
std::intptr_t SendToWindow(std::uint64_t window, std::uint32_t message, std::uintptr_t wParam) {
    return SendMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), message,
                        wParam, 0);
}

std::uint32_t ClientPixel(std::uint64_t window, int x, int y) {
    HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    UpdateWindow(handle);
    HDC dc = GetDC(handle);
    if (dc == nullptr) {
        return 0xFFFFFFFFu;
    }
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(handle, dc);
    // GetPixel answers CLR_INVALID for a point outside the clipping region, for example one beyond
    // the client area.
    if (colour == CLR_INVALID) {
        return 0xFFFFFFFFu;
    }
    // A COLORREF keeps red in its lowest byte, so red and blue change places: pure blue,
    // 0x00FF0000 there, becomes 0x000000FF.
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

std::vector<std::u16string> SystemSplitCommandLine(const std::u16string& commandLine) {
    std::vector<std::u16string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(Wide(commandLine), &count);
    if (argv == nullptr) {
        return args;
    }
    for (int i = 0; i < count; ++i) {
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    }
    // The pointers and the strings share one block, so one call frees them all, once they have
    // been copied.
    LocalFree(argv);
    return args;
}

std::uint32_t GrantRights(const std::u16string& path, const char* sidText, std::uint32_t rights) {
    // Taken before anything changes, to compare with the reading after the system reports success.
    const std::string before = SecurityText(path, DACL_SECURITY_INFORMATION);
    if (rights == kNoAccessList) {
        // A null list passed with the DACL flag removes the restriction altogether, whereas an
        // empty list would deny everyone. The SID text plays no part in this branch.
        const DWORD error =
            SetNamedSecurityInfoW(const_cast<LPWSTR>(Wide(path)), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_SUCCESS && SecurityText(path, DACL_SECURITY_INFORMATION) == before) {
            return kNotKept;
        }
        return error;
    }
    PSID sid = nullptr;
    if (!ConvertStringSidToSidA(sidText, &sid)) {
        return GetLastError();
    }
    // The old list points into the descriptor, so the descriptor must outlive the merge and the
    // list is not freed by itself.
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(Wide(path), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &old, nullptr, &descriptor);
    PACL updated = nullptr;
    if (error == ERROR_SUCCESS) {
        EXPLICIT_ACCESSW entry{};
        entry.grfAccessPermissions = rights;
        // GRANT_ACCESS adds to the rights the SID already has, and the other entries of the old
        // list are carried over.
        entry.grfAccessMode = GRANT_ACCESS;
        entry.grfInheritance = NO_INHERITANCE;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        // With TRUSTEE_IS_SID this field carries the SID pointer itself, not a name.
        entry.Trustee.ptstrName = static_cast<LPWSTR>(sid);
        error = SetEntriesInAclW(1, &entry, old, &updated);
    }
    if (error == ERROR_SUCCESS) {
        error =
            SetNamedSecurityInfoW(const_cast<LPWSTR>(Wide(path)), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, updated, nullptr);
    }
    // LocalFree accepts null, so this cleanup serves the paths where an earlier step failed too.
    LocalFree(updated);
    LocalFree(descriptor);
    LocalFree(sid);
    // Rights that the list already held in the same form leave the text unchanged and so answer
    // kNotKept as well.
    if (error == ERROR_SUCCESS && SecurityText(path, DACL_SECURITY_INFORMATION) == before) {
        return kNotKept;
    }
    return error;
}

std::uint32_t ChangeOwner(const std::u16string& path, const char* sidText) {
    const std::string before = SecurityText(path, OWNER_SECURITY_INFORMATION);
    PSID sid = nullptr;
    if (!ConvertStringSidToSidA(sidText, &sid)) {
        return GetLastError();
    }
    const DWORD error =
        SetNamedSecurityInfoW(const_cast<LPWSTR>(Wide(path)), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION, sid, nullptr, nullptr, nullptr);
    LocalFree(sid);
    // Naming the SID that already owns the file also gives kNotKept, since the owner reads the
    // same before and after.
    if (error == ERROR_SUCCESS && SecurityText(path, OWNER_SECURITY_INFORMATION) == before) {
        return kNotKept;
    }
    return error;
}

}  // namespace daderud_test
