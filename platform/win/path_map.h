#pragma once
// Windows paths inside the component, native paths at the file system. Every call that touches
// a file maps its Windows path here first:
// - both "\" and "/" separate;
// - a drive letter maps through the drive table: "Z:" is "/" (as under Wine), any other letter X
//   is the folder named by the setting DADERUD_DRIVE_X, or, when that is not set, the folder
//   "drives/x" under the user's data folder ($XDG_DATA_HOME/daderud, else
//   ~/.local/share/daderud);
// - a path without a drive letter is used as it stands.

#include <filesystem>

#include "platform/afx/cstring.h"

std::filesystem::path MapWindowsPath(const CString& windowsPath);

// The native folder behind a drive letter (A to Z, either case).
std::filesystem::path DriveRoot(char16_t letter);

// The Windows path of a native path, the inverse of MapWindowsPath: the drive whose folder is
// the longest leading part of the path (whole names only) gives its letter and the rest follows
// with "\" separators; with the drive table's defaults every absolute path is on "Z:". A path
// that no drive holds keeps its names, "\"-separated, without a drive.
CString WindowsPathOf(const std::filesystem::path& nativePath);

// The file or folder a native path names as Windows' file system finds it, where letter case
// does not matter: each name of the path that does not exist as written is matched, among the
// entries of its folder, without regard to the case of ASCII letters (the first match in the
// folder's sorted order). Answers the path as written when it exists, or when a name has no
// match.
std::filesystem::path FindPathIgnoringCase(const std::filesystem::path& nativePath);
