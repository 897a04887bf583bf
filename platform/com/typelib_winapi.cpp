// Registering a dispatch interface (typelib_winapi.h).

#include "platform/com/typelib_winapi.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

namespace typelib_winapi {

namespace {

LPOLESTR Wide(const std::u16string& text) {
    return reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(text.c_str()));
}

}  // namespace

std::int32_t RegisterDispatchInterface(const std::u16string& libraryId,
                                       const std::u16string& interfaceId,
                                       const std::u16string& name, const std::u16string& file) {
    GUID library{};
    GUID iid{};
    HRESULT hr = CLSIDFromString(Wide(libraryId), &library);
    if (SUCCEEDED(hr)) {
        hr = CLSIDFromString(Wide(interfaceId), &iid);
    }
    if (FAILED(hr)) {
        return hr;
    }
    ICreateTypeLib2* made = nullptr;
    hr = CreateTypeLib2(SYS_WIN64, Wide(file), &made);
    if (FAILED(hr)) {
        return hr;
    }
    ITypeLib* standard = nullptr;
    ITypeInfo* dispatch = nullptr;
    ICreateTypeInfo* info = nullptr;
    HREFTYPE base = 0;
    hr = made->SetGuid(library);
    if (SUCCEEDED(hr)) {
        hr = made->SetName(Wide(name + u"Library"));
    }
    if (SUCCEEDED(hr)) {
        hr = made->SetVersion(1, 0);
    }
    if (SUCCEEDED(hr)) {
        hr = LoadRegTypeLib(IID_StdOle, 2, 0, LOCALE_NEUTRAL, &standard);
    }
    if (SUCCEEDED(hr)) {
        hr = standard->GetTypeInfoOfGuid(IID_IDispatch, &dispatch);
    }
    if (SUCCEEDED(hr)) {
        hr = made->CreateTypeInfo(Wide(name), TKIND_DISPATCH, &info);
    }
    if (SUCCEEDED(hr)) {
        hr = info->SetGuid(iid);
    }
    if (SUCCEEDED(hr)) {
        hr = info->AddRefTypeInfo(dispatch, &base);
    }
    if (SUCCEEDED(hr)) {
        hr = info->AddImplType(0, base);
    }
    if (SUCCEEDED(hr)) {
        hr = made->SaveAllChanges();
    }
    for (IUnknown* held : {static_cast<IUnknown*>(info), static_cast<IUnknown*>(dispatch),
                           static_cast<IUnknown*>(standard), static_cast<IUnknown*>(made)}) {
        if (held != nullptr) {
            held->Release();
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    ITypeLib* saved = nullptr;
    hr = LoadTypeLibEx(Wide(file), REGKIND_NONE, &saved);
    if (SUCCEEDED(hr)) {
        hr = RegisterTypeLib(saved, Wide(file), nullptr);
        saved->Release();
    }
    return hr;
}

std::int32_t UnregisterDispatchInterface(const std::u16string& libraryId) {
    GUID library{};
    HRESULT hr = CLSIDFromString(Wide(libraryId), &library);
    if (FAILED(hr)) {
        return hr;
    }
    BSTR file = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(library, 1, 0, LOCALE_NEUTRAL, &file))) {
        return S_OK;  // nothing registered
    }
    hr = UnRegisterTypeLib(library, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
    if (SUCCEEDED(hr) && !::DeleteFileW(file) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        hr = HRESULT_FROM_WIN32(::GetLastError());
    }
    SysFreeString(file);
    return hr;
}

}  // namespace typelib_winapi
