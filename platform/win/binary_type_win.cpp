// The Windows form of binary_type.cpp: kernel32's GetBinaryTypeW answers, for the path as it
// stands (Windows paths need no mapping there), with the platform's promises about the last
// error kept (binary_type.h, last_error.h): a success leaves it as it was, and a failure always
// says why. Wine's kernel32 clears it on success and leaves ERROR_SUCCESS for a file that is
// not a program.

#include "platform/win/binary_type.h"
#include "platform/win/kernel32_winapi.h"
#include "platform/win/last_error.h"

BOOL GetBinaryTypeW(LPCWSTR lpApplicationName, LPDWORD lpBinaryType) {
    if (lpApplicationName == nullptr || lpBinaryType == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD before = GetLastError();
    std::uint32_t type = 0;
    if (!kernel32::BinaryType(lpApplicationName, &type)) {
        if (GetLastError() == ERROR_SUCCESS) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
        }
        return FALSE;
    }
    SetLastError(before);
    *lpBinaryType = type;
    return TRUE;
}
