#pragma once
// The registry keys through which clients find Visio, as Visio writes them on installation:
// - HKEY_CLASSES_ROOT\Visio.Application\CLSID = Visio's class identifier;
// - HKEY_CLASSES_ROOT\CLSID\{00021A20-0000-0000-C000-000000000046}\LocalServer32 = the program's
//   Windows path in double quotes, followed by " /Automation" (and ProgID = "Visio.Application");
// - HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\visio.exe = the
//   program's Windows path, with value "Path" = its folder's Windows path ending in "\".
// Windows paths come from the drive table (WindowsPathOf).

#include <filesystem>

#include "platform/win/wintypes.h"

namespace visio_standin {

inline constexpr const char16_t* kAppPathsKey =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\visio.exe";

// Writes the keys for the program at program (a native path). Answers the first registry error.
// On Windows it also writes and registers daderud-visio.tlb in the machine's data
// (typelib_winapi::MachineTypeLibraryFile), the type library of the application's interface
// (IVApplication), which the system needs to carry that interface between processes; its
// failure is answered as its HRESULT.
LONG RegisterVisioServer(const std::filesystem::path& program);
// Removes them (and on Windows the type library); keys that are not there are no error.
LONG UnregisterVisioServer();

}  // namespace visio_standin
