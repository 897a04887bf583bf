// The Windows benchmarks' direct calls (direct_winapi.h).

#include "bench/windows/direct_winapi.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

namespace bench_direct {

// Walks the COM chain one step at a time, each step running only if the one before succeeded, and
// returns the first failing HRESULT. The text is assigned only when the property comes back as a
// BSTR; otherwise the caller's string keeps its old content.
std::int32_t ReadRunningProperty(const void* clsid, const char16_t* name, std::u16string& text) {
    IUnknown* running = nullptr;
    HRESULT hr = GetActiveObject(*static_cast<const CLSID*>(clsid), nullptr, &running);
    if (FAILED(hr)) {
        return hr;
    }
    IDispatch* dispatch = nullptr;
    hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // Released before hr is checked, so both paths drop this reference; dispatch holds its own.
    running->Release();
    if (FAILED(hr)) {
        return hr;
    }
    auto* names = reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(name));
    DISPID id = DISPID_UNKNOWN;
    hr = dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                              &result, nullptr, nullptr);
        if (SUCCEEDED(hr) && result.vt == VT_BSTR) {
            text.assign(reinterpret_cast<const char16_t*>(result.bstrVal),
                        SysStringLen(result.bstrVal));
        }
        // Frees the BSTR, so it must follow the copy into text.
        VariantClear(&result);
    }
    dispatch->Release();
    return hr;
}

}  // namespace bench_direct
