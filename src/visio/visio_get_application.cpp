#include "platform/com/com_runtime.h"
#include "src/visio/visio_application.h"

HRESULT GetVisioApplication(CVisioApplication& application) {
    application.Release();
    CComPtr<IUnknown> running;
    if (SUCCEEDED(GetActiveObject(CLSID_VisioApplication, nullptr, &running)) && running) {
        IDispatch* object = nullptr;
        if (SUCCEEDED(
                running->QueryInterface(IID_IVApplication, reinterpret_cast<void**>(&object))) &&
            object != nullptr) {
            application.Attach(object);
            return S_OK;
        }
    }
    IDispatch* created = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_VisioApplication, nullptr, CLSCTX_ALL,
                                        IID_IVApplication, reinterpret_cast<void**>(&created));
    if (FAILED(hr)) {
        return hr;
    }
    if (created == nullptr) {
        return E_NOINTERFACE;
    }
    application.Attach(created);
    return hr;
}
