// Registering a dispatch interface (typelib_winapi.h).

#include "platform/com/typelib_winapi.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <oleauto.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace typelib_winapi {

namespace {

LPOLESTR Wide(const std::u16string& text) {
    return reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(text.c_str()));
}

// The whole content of a file; false when it cannot be read.
bool ReadWhole(const std::u16string& file, std::vector<char>& bytes) {
    bytes.clear();
    HANDLE handle = ::CreateFileW(Wide(file), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    char buffer[8192];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ::ReadFile(handle, buffer, sizeof buffer, &n, nullptr) != FALSE) && n > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::CloseHandle(handle);
    return ok;
}

// Puts the library made in made in file's place, in one step; a file that already holds the
// same bytes is kept (and made removed).
HRESULT Install(const std::u16string& made, const std::u16string& file) {
    std::vector<char> ours;
    std::vector<char> theirs;
    if (ReadWhole(made, ours) && ReadWhole(file, theirs) && ours == theirs) {
        ::DeleteFileW(Wide(made));
        return S_OK;
    }
    if (!::MoveFileExW(Wide(made), Wide(file), MOVEFILE_REPLACE_EXISTING)) {
        const HRESULT hr = HRESULT_FROM_WIN32(::GetLastError());
        ::DeleteFileW(Wide(made));
        return hr;
    }
    return S_OK;
}

// Writes a type library with the dispatch interface to file.
HRESULT WriteLibrary(const GUID& library, const GUID& iid, const std::u16string& name,
                     const std::u16string& file) {
    ICreateTypeLib2* made = nullptr;
    HRESULT hr = CreateTypeLib2(SYS_WIN64, Wide(file), &made);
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
    return hr;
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
    const std::wstring process = std::to_wstring(::GetCurrentProcessId());
    const std::u16string made =
        file + u"." + std::u16string(process.begin(), process.end()) + u".new";
    hr = WriteLibrary(library, iid, name, made);
    if (FAILED(hr)) {
        ::DeleteFileW(Wide(made));
        return hr;
    }
    hr = Install(made, file);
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

std::u16string MachineTypeLibraryFile(const std::u16string& name) {
    PWSTR data = nullptr;
    std::u16string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &data))) {
        folder = reinterpret_cast<const char16_t*>(data);
    }
    ::CoTaskMemFree(data);
    if (folder.empty()) {
        return folder;
    }
    folder += u"\\Daderud";
    if (!::CreateDirectoryW(Wide(folder), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return std::u16string();
    }
    return folder + u"\\" + name;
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
