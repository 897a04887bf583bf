#pragma once
// The kernel32 calls of child_process.h, through plain types only (child_process_winapi.cpp
// alone includes <windows.h>): the command line comes written.

#include <cstdint>
#include <string>

#include "platform/win/child_process.h"

namespace child_process_winapi {

child_process::StandardHandles OwnStandardHandles();
bool Start(const std::u16string& program, const std::u16string& commandLine,
           const child_process::StandardHandles& handles, bool noWindow, void** process,
           std::uint32_t* error);
bool WaitForEnd(void* process, std::uint32_t timeoutMs);
bool ExitCode(void* process, std::uint32_t* code);
void End(void* process, std::uint32_t code);
void Close(void* process);

}  // namespace child_process_winapi
