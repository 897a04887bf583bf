#include "standins/visio/visio_registration.h"

#include "platform/afx/cstring.h"
#include "platform/com/guid.h"
#ifdef _WIN32
#include "platform/com/typelib_winapi.h"
#endif
#include "platform/registry/registry.h"
#include "platform/win/path_map.h"
#include "src/visio/visio_unknown.h"

namespace visio_standin {

namespace {

CString ClassKey() {
    OLECHAR text[40] = {};
    StringFromGUID2(CLSID_VisioApplication, text, 40);
    return CString(u"CLSID\\") + text;
}

LONG SetText(HKEY root, const CString& subKey, const char16_t* valueName, const CString& value) {
    HKEY key = nullptr;
    LONG error = RegCreateKeyExW(root, subKey.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_WRITE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    error =
        RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                       static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return error;
}

#ifdef _WIN32
// The type library through which Windows carries the application's interface between processes
// (a client asks for IVApplication, not only IDispatch), in the machine's data.
constexpr const char16_t* kTypeLibraryId = u"{4F3C8E52-9B1D-4A7E-8C25-6D0B7A1E3F90}";

std::u16string Text(const GUID& guid) {
    OLECHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}
#endif

LONG DeleteTree(HKEY root, const CString& subKey) {
    const LONG error = RegDeleteTreeW(root, subKey.GetString());
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

}  // namespace

LONG RegisterVisioServer(const std::filesystem::path& program) {
    OLECHAR clsid[40] = {};
    StringFromGUID2(CLSID_VisioApplication, clsid, 40);
    const CString windowsProgram = WindowsPathOf(program);
    CString folder = WindowsPathOf(program.parent_path());
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') {
        folder += u'\\';
    }
    const struct {
        HKEY root;
        CString key;
        const char16_t* value;
        CString text;
    } entries[] = {
        {HKEY_CLASSES_ROOT, kVisioProgId, nullptr, u"Visio Application"},
        {HKEY_CLASSES_ROOT, CString(kVisioProgId) + u"\\CLSID", nullptr, clsid},
        {HKEY_CLASSES_ROOT, ClassKey(), nullptr, u"Visio Application"},
        {HKEY_CLASSES_ROOT, ClassKey() + u"\\ProgID", nullptr, kVisioProgId},
        {HKEY_CLASSES_ROOT, ClassKey() + u"\\LocalServer32", nullptr,
         u"\"" + windowsProgram + u"\" /Automation"},
        {HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, windowsProgram},
        {HKEY_LOCAL_MACHINE, kAppPathsKey, u"Path", folder},
    };
    for (const auto& e : entries) {
        const LONG error = SetText(e.root, e.key, e.value, e.text);
        if (error != ERROR_SUCCESS) {
            return error;
        }
    }
#ifdef _WIN32
    const std::u16string library = typelib_winapi::MachineTypeLibraryFile(u"daderud-visio.tlb");
    if (library.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    const std::int32_t hr = typelib_winapi::RegisterDispatchInterface(
        kTypeLibraryId, Text(IID_IVApplication), u"IVApplication", library);
    if (hr < 0) {
        return static_cast<LONG>(hr);
    }
#endif
    return ERROR_SUCCESS;
}

LONG UnregisterVisioServer() {
    for (const auto& [root, key] : {std::pair{HKEY_CLASSES_ROOT, CString(kVisioProgId)},
                                    std::pair{HKEY_CLASSES_ROOT, ClassKey()},
                                    std::pair{HKEY_LOCAL_MACHINE, CString(kAppPathsKey)}}) {
        const LONG error = DeleteTree(root, key);
        if (error != ERROR_SUCCESS) {
            return error;
        }
    }
#ifdef _WIN32
    const std::int32_t hr = typelib_winapi::UnregisterDispatchInterface(kTypeLibraryId);
    if (hr < 0) {
        return static_cast<LONG>(hr);
    }
#endif
    return ERROR_SUCCESS;
}

}  // namespace visio_standin
