#pragma once
// The shell32 and kernel32 calls of the Windows font lookup (font_files_win.cpp), through plain
// types only (font_files_winapi.cpp alone includes <windows.h>).

#include <string>

namespace font_winapi {

// The system's Fonts folder (SHGetKnownFolderPath); empty when the system names none.
std::u16string SystemFontsFolder();
// The folder of the running program (GetModuleFileNameW).
std::u16string ProgramFolder();

}  // namespace font_winapi
