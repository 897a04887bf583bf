// The Windows form of binary_type.cpp: kernel32's GetBinaryTypeW answers, for the path as it
// stands (Windows paths need no mapping there).

#include "platform/win/binary_type.h"
#include "platform/win/kernel32_winapi.h"
#include "platform/win/last_error.h"

BOOL GetBinaryTypeW(LPCWSTR lpApplicationName, LPDWORD lpBinaryType) {
    if (lpApplicationName == nullptr || lpBinaryType == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint32_t type = 0;
    if (!kernel32::BinaryType(lpApplicationName, &type)) {
        return FALSE;
    }
    *lpBinaryType = type;
    return TRUE;
}
