#pragma once
// The kernel32 calls of the Windows build, through plain types only, so that the Windows forms of
// the platform (the *_win.cpp files, which see the platform's own Windows names) and <windows.h>
// (which kernel32_winapi.cpp alone includes) never meet in one file. Texts are UTF-16 code
// units; every function answers what the kernel32 call it is named after answers (the names differ
// from the system's, which <windows.h> turns into macros).

#include <cstdint>

namespace kernel32 {

bool BinaryType(const char16_t* path, std::uint32_t* type);
std::uint32_t FileAttributes(const char16_t* path);
bool ChangeFileAttributes(const char16_t* path, std::uint32_t attributes);
bool CopyOneFile(const char16_t* from, const char16_t* to, bool failIfExists);
std::uint32_t LastError();
void ChangeLastError(std::uint32_t code);
// The path of the running program (GetModuleFileNameW of the process's module): its length in
// code units written to buffer (no terminating zero counted), 0 on failure or when it does not
// fit.
std::uint32_t RunningProgramPath(char16_t* buffer, std::uint32_t capacity);

}  // namespace kernel32
