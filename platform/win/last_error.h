#pragma once
// The calling thread's last error, as the Windows calls of the platform leave it: a call that
// fails sets it to a system error code (wintypes.h) and a call that succeeds leaves it as it
// was, unless the call says otherwise. Every thread starts with ERROR_SUCCESS.

#include "platform/win/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD errorCode);

// The system error code that stands for a C library errno value, as the platform's file calls
// report it: ENOENT is ERROR_FILE_NOT_FOUND, ENOTDIR ERROR_PATH_NOT_FOUND, EACCES and EPERM
// ERROR_ACCESS_DENIED, and so on; a value without a counterpart is ERROR_ACCESS_DENIED.
DWORD Win32ErrorFromErrno(int errnoValue);
