#pragma once
// GetBinaryTypeW: whether a file is a program, and for which system, as Windows and Wine answer
// it. The path is a Windows path, mapped with MapWindowsPath; its names are found whatever their
// letter case (FindPathIgnoringCase), as Windows finds them. Only the file's headers are read
// (executable_headers.h says how they decide): its first 4 KB, and beyond them only the headers
// that lie there. A file without a DOS header is still a DOS program when its name ends in
// ".com" and a PIF file when it ends in ".pif" (in any letter case), as on Windows.
//
// TRUE with *lpBinaryType set (an SCS_ value) when the file is a program. FALSE otherwise, with
// the thread's last error (last_error.h) telling why:
// - ERROR_FILE_NOT_FOUND: no such file in an existing folder;
// - ERROR_PATH_NOT_FOUND: the folder does not exist (or the path is empty);
// - ERROR_ACCESS_DENIED: the path names a folder, or the file may not be read;
// - ERROR_BAD_EXE_FORMAT: the file is not a program (a library, an empty, damaged or foreign
//   file, or something other than a file);
// - ERROR_INVALID_PARAMETER: a null argument.
// *lpBinaryType is left as it was on FALSE.

#include "platform/win/executable_headers.h"
#include "platform/win/wintypes.h"

BOOL GetBinaryTypeW(LPCWSTR lpApplicationName, LPDWORD lpBinaryType);
