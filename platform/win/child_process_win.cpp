// Starting programs in the Windows build (child_process.h): the command line written here by
// CommandLineToArgvW's rules, the system's calls in child_process_winapi.cpp.

#include "platform/win/child_process.h"

#include "platform/win/child_process_winapi.h"
#include "platform/win/command_line.h"

namespace child_process {

StandardHandles OwnStandardHandles() {
    return child_process_winapi::OwnStandardHandles();
}

bool Start(const std::vector<std::u16string>& args, const StandardHandles& handles, bool noWindow,
           void** process, std::uint32_t* error) {
    *process = nullptr;
    *error = 0;
    std::u16string commandLine;
    if (!MakeCommandLine(args, commandLine)) {
        *error = kBadArguments;
        return false;
    }
    return child_process_winapi::Start(args.front(), commandLine, handles, noWindow, process,
                                       error);
}

bool WaitForEnd(void* process, std::uint32_t timeoutMs) {
    return child_process_winapi::WaitForEnd(process, timeoutMs);
}

bool ExitCode(void* process, std::uint32_t* code) {
    return child_process_winapi::ExitCode(process, code);
}

void End(void* process, std::uint32_t code) {
    child_process_winapi::End(process, code);
}

void Close(void* process) {
    child_process_winapi::Close(process);
}

}  // namespace child_process
