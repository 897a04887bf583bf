// The Windows form of com_runtime.cpp. A client's calls are the system's COM (ole32): the thread's
// initialisation, the running object table and activation, and the objects they answer, which
// the platform reaches through its own IDispatch over the system's (com_client_win.h). A server's
// objects are served to the system's COM as real IDispatch objects over their member tables
// (com_client::Export): its class object (CoRegisterClassObject), its running object
// (RegisterActiveObject), and the objects its members answer; CoServeCalls handles the thread's
// messages, and so the calls that come in, until CoStopServing, whether or not clients still hold
// objects; CoWaitForMultipleHandles is the system's, on the system's handles.

#include "platform/com/com_client_win.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_runtime_winapi.h"

namespace {

// How many times this thread's COM is initialised, as the system counts it.
thread_local int t_initialised = 0;

// The system's answer to a wait whose time passed.
constexpr HRESULT RPC_S_CALLPENDING_HR = MakeHResult(0x80010115);

// A class object of this process as the system's COM reaches it.
class ServedClass final : public comwin::ServedClass {
public:
    explicit ServedClass(IClassFactory* factory) : m_factory(factory) { m_factory->AddRef(); }
    ServedClass(const ServedClass&) = delete;
    ServedClass& operator=(const ServedClass&) = delete;

    void AddRef() override { ++m_references; }
    void Release() override {
        if (--m_references == 0) {
            delete this;
        }
    }
    std::int32_t CreateInstance(void** dispatch) override {
        *dispatch = nullptr;
        IDispatch* object = nullptr;
        const HRESULT hr =
            m_factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object));
        if (FAILED(hr)) {
            return hr;
        }
        *dispatch = com_client::Export(object);
        object->Release();
        return *dispatch != nullptr ? S_OK : E_NOINTERFACE;
    }
    std::int32_t LockServer(bool lock) override {
        return m_factory->LockServer(lock ? TRUE : FALSE);
    }

private:
    ~ServedClass() { m_factory->Release(); }

    IClassFactory* m_factory;
    ULONG m_references = 1;
};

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
    // The platform reaches every object through IDispatch; another interface is asked of it.
    void* dispatch = nullptr;
    const HRESULT hr = comwin::CreateInstance(&clsid, clsContext, &dispatch);
    return Answer(hr, dispatch, iid, object);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsContext, DWORD flags,
                              DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (classObject == nullptr) {
        return E_INVALIDARG;
    }
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = classObject->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) {
        return hr;
    }
    auto* served = new ServedClass(factory);
    factory->Release();
    std::uint32_t registered = 0;
    hr = comwin::RegisterClassObject(&clsid, served, clsContext, flags, &registered);
    served->Release();
    *cookie = registered;
    return hr;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    return comwin::RevokeClassObject(cookie);
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* registration) {
    if (registration == nullptr) {
        return E_POINTER;
    }
    *registration = 0;
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    void* served = com_client::Export(object);
    if (served == nullptr) {
        return E_NOINTERFACE;
    }
    std::uint32_t registered = 0;
    const HRESULT hr = comwin::RegisterActive(served, &clsid, flags, &registered);
    comwin::Release(served);
    *registration = registered;
    return hr;
}

HRESULT RevokeActiveObject(DWORD registration, void*) {
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    return comwin::RevokeActive(registration);
}

int CoServeCalls() {
    if (t_initialised == 0) {
        return -1;
    }
    return comwin::ServeCalls();
}

void CoStopServing(int exitCode) {
    comwin::StopServing(exitCode);
}

HRESULT CoWaitForMultipleHandles(DWORD, DWORD timeoutMs, ULONG count, const WaitHandle* handles,
                                 DWORD* index) {
    if (index == nullptr) {
        return E_POINTER;
    }
    if (count == 0 || handles == nullptr) {
        return E_INVALIDARG;
    }
    if (t_initialised == 0) {
        return CO_E_NOTINITIALIZED;
    }
    std::uint32_t signalled = 0;
    const HRESULT hr = comwin::WaitForHandles(timeoutMs, count, handles, &signalled);
    if (hr == RPC_S_CALLPENDING_HR) {
        return S_FALSE;
    }
    if (SUCCEEDED(hr)) {
        *index = signalled;
    }
    return hr;
}
