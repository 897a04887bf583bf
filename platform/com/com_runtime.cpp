#include "platform/com/com_runtime.h"

#include <optional>

#include "platform/com/com_apartment.h"

using com_internal::Apartment;
using com_internal::Clock;

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD) {
    return Apartment::Enter();
}

void CoUninitialize() {
    Apartment::Leave();
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** unknown) {
    if (unknown == nullptr) {
        return E_POINTER;
    }
    *unknown = nullptr;
    Apartment* apartment = Apartment::Current();
    if (apartment == nullptr) {
        return CO_E_NOTINITIALIZED;
    }
    if (IUnknown* local = apartment->LocalRegistration(true, clsid)) {
        *unknown = local;
        return S_OK;
    }
    if (FAILED(apartment->Connect())) {
        return MK_E_UNAVAILABLE;
    }
    const HRESULT hr = apartment->RemoteGetActiveObject(clsid, unknown);
    // Nobody owns the name, or its owner went while asked.
    return hr == RPC_E_DISCONNECTED ? MK_E_UNAVAILABLE : hr;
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
    Apartment* apartment = Apartment::Current();
    if (apartment == nullptr) {
        return CO_E_NOTINITIALIZED;
    }
    if ((clsContext & CLSCTX_LOCAL_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;  // there are no servers in the process or the handler
    }
    if (IUnknown* local = apartment->LocalRegistration(false, clsid)) {
        IClassFactory* factory = nullptr;
        HRESULT hr = local->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
        local->Release();
        if (SUCCEEDED(hr)) {
            hr = factory->CreateInstance(nullptr, iid, object);
            factory->Release();
        }
        return hr;
    }
    if (FAILED(apartment->Connect())) {
        return CO_E_SERVER_EXEC_FAILURE;
    }
    IUnknown* made = nullptr;
    HRESULT hr = apartment->RemoteCreateInstance(clsid, iid, &made);
    if (hr == RPC_E_DISCONNECTED) {
        hr = apartment->Activate(clsid);
        if (FAILED(hr)) {
            return hr;
        }
        hr = apartment->RemoteCreateInstance(clsid, iid, &made);
        if (hr == RPC_E_DISCONNECTED) {
            return CO_E_SERVER_EXEC_FAILURE;  // it registered and went again
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The server asked its object for iid already; the proxy answers for it.
    hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsContext, DWORD flags,
                              DWORD* cookie) {
    Apartment* apartment = Apartment::Current();
    if (apartment == nullptr) {
        return CO_E_NOTINITIALIZED;
    }
    if ((clsContext & CLSCTX_LOCAL_SERVER) == 0) {
        return E_INVALIDARG;
    }
    return apartment->Register(false, clsid, classObject, flags, cookie);
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    Apartment* apartment = Apartment::Current();
    return apartment == nullptr ? CO_E_NOTINITIALIZED : apartment->Revoke(false, cookie);
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* registration) {
    Apartment* apartment = Apartment::Current();
    if (apartment == nullptr) {
        return CO_E_NOTINITIALIZED;
    }
    return apartment->Register(true, clsid, object, flags, registration);
}

HRESULT RevokeActiveObject(DWORD registration, void*) {
    Apartment* apartment = Apartment::Current();
    return apartment == nullptr ? CO_E_NOTINITIALIZED : apartment->Revoke(true, registration);
}

int CoServeCalls() {
    Apartment* apartment = Apartment::Current();
    return apartment == nullptr ? -1 : apartment->ServeUntilStopped();
}

void CoStopServing(int exitCode) {
    if (Apartment* apartment = Apartment::Current()) {
        apartment->StopServing(exitCode);
    }
}

HRESULT CoWaitForMultipleHandles(DWORD, DWORD timeoutMs, ULONG count, const WaitHandle* fds,
                                 DWORD* index) {
    if (index == nullptr) {
        return E_POINTER;
    }
    if (count == 0 || fds == nullptr) {
        return E_INVALIDARG;
    }
    Apartment* apartment = Apartment::Current();
    if (apartment == nullptr) {
        return CO_E_NOTINITIALIZED;
    }
    std::optional<Clock::time_point> deadline;
    if (timeoutMs != 0xFFFFFFFF) {
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    std::size_t ready = 0;
    const Apartment::WaitEnd end =
        apartment->Wait([] { return false; }, deadline, std::span<const int>(fds, count), &ready);
    if (end == Apartment::WaitEnd::Ready) {
        *index = static_cast<DWORD>(ready);
        return S_OK;
    }
    return end == Apartment::WaitEnd::Timeout ? S_FALSE : RPC_E_DISCONNECTED;
}
