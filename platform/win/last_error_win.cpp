// The Windows form of last_error.cpp: the thread's last error is kernel32's, so that the
// platform's calls and the system's own leave it in one place.

#include "platform/win/kernel32_winapi.h"
#include "platform/win/last_error.h"

DWORD GetLastError() {
    return kernel32::LastError();
}

void SetLastError(DWORD errorCode) {
    kernel32::ChangeLastError(errorCode);
}
