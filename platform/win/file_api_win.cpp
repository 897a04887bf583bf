// The Windows form of file_api.cpp: file attributes and copies are kernel32's, for the paths as
// they stand.

#include "platform/win/file_api.h"
#include "platform/win/kernel32_winapi.h"

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    if (lpFileName == nullptr) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return kernel32::FileAttributes(lpFileName);
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    return lpFileName != nullptr && kernel32::ChangeFileAttributes(lpFileName, dwFileAttributes)
               ? TRUE
               : FALSE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        return FALSE;
    }
    return kernel32::CopyOneFile(lpExistingFileName, lpNewFileName, bFailIfExists != FALSE) ? TRUE
                                                                                            : FALSE;
}
