#include "platform/win/last_error.h"

namespace {

thread_local DWORD g_lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() {
    return g_lastError;
}

void SetLastError(DWORD errorCode) {
    g_lastError = errorCode;
}
