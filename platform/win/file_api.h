#pragma once
// File attributes and file copies, in the shape of the Windows calls the component makes. Paths
// are Windows paths, mapped to native ones with MapWindowsPath; an empty path names no file.
//
// Attributes: a folder has FILE_ATTRIBUTE_DIRECTORY; a file or folder without write permission
// for its owner has FILE_ATTRIBUTE_READONLY; a file with neither has FILE_ATTRIBUTE_NORMAL.
// Setting the attributes changes the owner's write permission only: FILE_ATTRIBUTE_READONLY
// takes write permission away from everyone, any other value gives it to the owner.
//
// CopyFileW copies the file's bytes and its permissions (so a read-only file gives a read-only
// copy, as on Windows). It fails when the source is not a file, when the target exists and
// bFailIfExists is TRUE, or when the target is a folder or read-only. The copy is written beside
// the target and then renamed onto it, so a failed copy leaves the target as it was.

#include "platform/win/wintypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

// The attributes of the file or folder, or INVALID_FILE_ATTRIBUTES when there is none.
DWORD GetFileAttributesW(LPCWSTR lpFileName);
// Nonzero when the attributes were set; 0 when there is no such file or folder.
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);
// Nonzero when the file was copied.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
