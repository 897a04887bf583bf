#pragma once
// Starting programs in the Windows build, one way for every part that starts one (the host's
// programs, the stand-in's add-ons, the layout engine's workers), through plain types only
// (child_process_winapi.cpp alone includes <windows.h>); the Windows build only. A program gets its
// arguments as one command line written by CommandLineToArgvW's rules (command_line.h) and is
// started directly, not through a shell. It inherits the standard handles it is given and no other
// handle of this process: each is handed over as an inheritable copy made for that start alone,
// named in the start's handle list (PROC_THREAD_ATTRIBUTE_HANDLE_LIST) and closed as soon as the
// program has started, and starts from several threads take turns, so that programs started at once
// never hold each other's pipes (a pipe whose writer another program holds never reaches its end).

#include <cstdint>
#include <string>
#include <vector>

namespace child_process {

// The system's handles a started program gets as its standard input, output and error; a null
// one gives it none. They need not be inheritable (the callers' handles should not be).
struct StandardHandles {
    void* input = nullptr;
    void* output = nullptr;
    void* error = nullptr;
};

// The system's error for arguments that cannot be written on a command line
// (ERROR_BAD_ARGUMENTS).
inline constexpr std::uint32_t kBadArguments = 160;

// This process's own standard handles (GetStdHandle), for a program that reads and writes
// where this one does; none of them is a null handle's stand-in for "none".
StandardHandles OwnStandardHandles();

// Starts args[0] (a path) with args as its command line: the program in double quotes, each
// argument quoted so that CommandLineToArgvW gives it back. Without a console window of its own
// when noWindow. process receives the process's handle, which Close lets go of. False, with the
// system's error, when it cannot be started; ERROR_BAD_ARGUMENTS when the arguments cannot be
// written on a command line (none, a quote in the program, a zero character anywhere).
bool Start(const std::vector<std::u16string>& args, const StandardHandles& handles, bool noWindow,
           void** process, std::uint32_t* error);

// Waits at most timeoutMs (0xFFFFFFFF: without bound) for the process to end; true when it has.
bool WaitForEnd(void* process, std::uint32_t timeoutMs);
bool ExitCode(void* process, std::uint32_t* code);
// Ends the process if it still runs (TerminateProcess with the code) and waits for its end.
void End(void* process, std::uint32_t code);
void Close(void* process);

}  // namespace child_process
