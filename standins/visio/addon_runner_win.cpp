// The Windows form of addon_runner.cpp: the add-on is started through the platform's
// child_process.h, its command line written by CommandLineToArgvW's rules, so that the argument
// text reaches it as one argument exactly as given, with this process's standard output and
// error and no other handle; the wait is on its process handle.

#include <cstdio>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/win/child_process.h"
#include "standins/visio/addon_runner.h"
#include "standins/visio/visio_process_winapi.h"

namespace visio_standin {

namespace {

HRESULT FromWin32(std::uint32_t error) {
    return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu));
}

// The exit code of a process that an exception ended has the exception's code.
std::string ExitWords(std::uint32_t code) {
    if (code >= 0xC0000000u) {
        char text[64];
        std::snprintf(text, sizeof text, "ended by exception 0x%08X", static_cast<unsigned>(code));
        return text;
    }
    return "exit " + std::to_string(code);
}

// The exit code given to an add-on that is ended.
constexpr std::uint32_t kEndedCode = 1;

}  // namespace

HRESULT PollReadable(WaitHandle process) {
    return child_process::WaitForEnd(process, 0xFFFFFFFFu) ? S_OK : E_FAIL;
}

AddonRun RunAddonProgram(const std::filesystem::path& program, std::u16string_view argument,
                         const std::vector<std::string>& extraArguments, const WaitReadable& wait) {
    AddonRun run;
    const std::wstring& native = program.native();
    std::vector<std::u16string> args{std::u16string(native.begin(), native.end()),
                                     std::u16string(argument)};
    for (const std::string& extra : extraArguments) {
        args.push_back(CString::FromUtf8(extra).str());
    }
    void* process = nullptr;
    std::uint32_t error = 0;
    if (!child_process::Start(args, visio_process::OutputHandles(), false, &process, &error)) {
        run.hr = FromWin32(error);
        if (error == child_process::kBadArguments) {
            run.hr = E_INVALIDARG;
            run.what = argument.find(u'\0') != std::u16string_view::npos
                           ? "cannot start: the argument holds a zero character"
                           : "cannot start: the program's path cannot be written on a command "
                             "line";
        } else {
            run.what = "cannot start: " + visio_process::ErrorText(error);
        }
        return run;
    }
    const HRESULT waited = wait ? wait(process) : PollReadable(process);
    if (FAILED(waited)) {
        // Not waited for to its end (its time is up): it is ended, so that none is left.
        child_process::End(process, kEndedCode);
    }
    std::uint32_t code = 0;
    const bool exited = child_process::ExitCode(process, &code);
    child_process::Close(process);
    if (waited == RPC_E_TIMEOUT) {
        run.hr = RPC_E_TIMEOUT;
        run.what = "did not end in time, ended";
    } else if (FAILED(waited) || !exited) {
        run.hr = FAILED(waited) ? waited : E_FAIL;
        run.what = "lost the add-on's process";
    } else {
        run.exitStatus = code < 0xC0000000u ? static_cast<int>(code) : -1;
        run.hr = code == 0 ? S_OK : E_FAIL;
        run.what = ExitWords(code);
    }
    return run;
}

}  // namespace visio_standin
