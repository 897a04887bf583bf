#pragma once
// The stand-in's processes on Windows, through plain types only (visio_process_winapi.cpp alone
// includes <windows.h>): the handles the add-ons it starts get (addon_runner_win.cpp starts them
// through platform/win/child_process.h), and its own (call_log.cpp, served_object.cpp).

#include <cstdint>
#include <string>

#include "platform/win/child_process.h"

namespace visio_process {

// This process's standard output and error (the C library's stdout and stderr, wherever they
// were sent, flushed first) as the standard handles of a program it starts (child_process.h),
// its standard input none.
child_process::StandardHandles OutputHandles();
// The system's message for an error, in UTF-8, without its line break.
std::string ErrorText(std::uint32_t error);

std::uint32_t CurrentProcessId();
// Appends bytes to the file (a UTF-8 path), made when missing, in one write of a file opened
// for appending only, so that the lines of several processes never mix.
bool AppendToFile(const std::string& path, const std::string& bytes);
// Sends this process's standard output and error (the system's handles and the C library's
// stdout and stderr) to the file, appended to, made when missing; lines keep their "\n". False
// when the file cannot be opened (they are left as they were).
bool SendOutputTo(const std::u16string& path);
// Ends this process at once, as a crash would (exit code 1), running nothing more of it.
[[noreturn]] void EndAbruptly();

}  // namespace visio_process
