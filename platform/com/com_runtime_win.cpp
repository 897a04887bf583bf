// The Windows form of com_runtime.cpp. The Windows build has no calls between processes yet:
// the thread's COM initialisation is counted as COM counts it, and every call that would reach
// or serve another process (the running object table, activation, serving) answers E_NOTIMPL,
// so a caller reports a failed call and nothing is left half done.

#include "platform/com/com_runtime.h"

namespace {

thread_local int g_initialised = 0;

bool Initialised() {
    return g_initialised > 0;
}

// The answer of a call that needs COM between processes.
HRESULT BetweenProcesses() {
    return Initialised() ? E_NOTIMPL : CO_E_NOTINITIALIZED;
}

}  // namespace

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD) {
    return g_initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (g_initialised > 0) {
        --g_initialised;
    }
}

HRESULT GetActiveObject(REFCLSID, void*, IUnknown** unknown) {
    if (unknown == nullptr) {
        return E_POINTER;
    }
    *unknown = nullptr;
    return BetweenProcesses();
}

HRESULT CoCreateInstance(REFCLSID, IUnknown* outer, DWORD, REFIID, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return BetweenProcesses();
}

HRESULT CoRegisterClassObject(REFCLSID, IUnknown*, DWORD, DWORD, DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    return BetweenProcesses();
}

HRESULT CoRevokeClassObject(DWORD) {
    return BetweenProcesses();
}

HRESULT RegisterActiveObject(IUnknown*, REFCLSID, DWORD, DWORD* registration) {
    if (registration == nullptr) {
        return E_POINTER;
    }
    *registration = 0;
    return BetweenProcesses();
}

HRESULT RevokeActiveObject(DWORD, void*) {
    return BetweenProcesses();
}

int CoServeCalls() {
    return -1;
}

void CoStopServing(int) {}

HRESULT CoWaitForMultipleHandles(DWORD, DWORD, ULONG count, const int* fds, DWORD* index) {
    if (index == nullptr) {
        return E_POINTER;
    }
    if (count == 0 || fds == nullptr) {
        return E_INVALIDARG;
    }
    return BetweenProcesses();
}
