// The Windows form of com_runtime.cpp. A client's calls are the system's COM (ole32): the thread's
// initialisation, the running object table and activation, and the objects they answer, which
// the platform reaches through its own IDispatch over the system's (com_client_win.h). Serving
// objects to other processes (class objects, running objects, serving calls) is not built yet and
// answers E_NOTIMPL, so a caller reports a failed call and nothing is left half done.

#include "platform/com/com_client_win.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_runtime_winapi.h"

namespace {

// How many times this thread's COM is initialised, as the system counts it.
thread_local int t_initialised = 0;

HRESULT NotServed() {
    return t_initialised > 0 ? E_NOTIMPL : CO_E_NOTINITIALIZED;
}

// The platform's object for the system's dispatch, asked for iid.
HRESULT Answer(HRESULT hr, void* dispatch, REFIID iid, void** object) {
    if (FAILED(hr)) {
        return hr;
    }
    CComPtr<IDispatch> wrapped;
    wrapped.Attach(com_client::Wrap(dispatch));
    return wrapped->QueryInterface(iid, object);
}

}  // namespace

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD coInit) {
    const HRESULT hr = comwin::Initialize(coInit);
    if (SUCCEEDED(hr) && t_initialised++ == 0 && (coInit & COINIT_APARTMENTTHREADED) != 0) {
        // Calls to busy servers follow the platform's retry rules.
        comwin::RegisterMessageFilter(com_client::RetryBusyCall);
    }
    return hr;
}

void CoUninitialize() {
    if (t_initialised == 0) {
        return;
    }
    if (--t_initialised == 0) {
        // The system's objects are let go of while the thread's COM still runs.
        com_client::DisconnectThread();
        comwin::RevokeMessageFilter();
    }
    comwin::Uninitialize();
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** unknown) {
    if (unknown == nullptr) {
        return E_POINTER;
    }
    *unknown = nullptr;
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    void* dispatch = nullptr;
    const HRESULT hr = comwin::GetActive(&clsid, &dispatch);
    return Answer(hr, dispatch, IID_IUnknown, reinterpret_cast<void**>(unknown));
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid,
                         void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    // The platform reaches every object through IDispatch.
    if (!(iid == IID_IUnknown) && !(iid == IID_IDispatch)) {
        return E_NOINTERFACE;
    }
    void* dispatch = nullptr;
    const HRESULT hr = comwin::CreateInstance(&clsid, clsContext, &dispatch);
    return Answer(hr, dispatch, iid, object);
}

HRESULT CoRegisterClassObject(REFCLSID, IUnknown*, DWORD, DWORD, DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    return NotServed();
}

HRESULT CoRevokeClassObject(DWORD) {
    return NotServed();
}

HRESULT RegisterActiveObject(IUnknown*, REFCLSID, DWORD, DWORD* registration) {
    if (registration == nullptr) {
        return E_POINTER;
    }
    *registration = 0;
    return NotServed();
}

HRESULT RevokeActiveObject(DWORD, void*) {
    return NotServed();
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
    return NotServed();
}
