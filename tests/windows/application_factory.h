#pragma once
// What the Windows test servers built from the platform share: their class object, every
// instance of which is the server's one application object, and the registration of both
// (ServeApplication), which their Quit revokes.

#include "platform/com/com_runtime.h"

namespace daderud_test {

// It lives as long as the server's registration (its references are not counted).
class ApplicationFactory final : public IClassFactory {
public:
    explicit ApplicationFactory(IDispatch* application) : m_application(application) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return m_application->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    IDispatch* m_application;
};

// The running object's and the class object's registrations of the process.
struct ServerRegistration {
    DWORD running = 0;
    DWORD classObject = 0;
    // For Quit: the server is no longer found, and new clients no longer reach it.
    void Revoke() const {
        RevokeActiveObject(running, nullptr);
        CoRevokeClassObject(classObject);
    }
};
inline ServerRegistration g_registration;

// On a thread whose COM is initialised: registers application as the running object of clsid
// and the class's objects as application, and serves calls until Quit stops it; answers the
// serving's exit code, or 1 when it cannot register.
inline int ServeApplication(IDispatch* application, REFCLSID clsid) {
    ApplicationFactory factory(application);
    if (FAILED(RegisterActiveObject(application, clsid, ACTIVEOBJECT_STRONG,
                                    &g_registration.running)) ||
        FAILED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &g_registration.classObject))) {
        return 1;
    }
    return CoServeCalls();
}

}  // namespace daderud_test
