#include "standins/visio/visio_registration.h"

#include "platform/afx/cstring.h"
#include "platform/com/guid.h"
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
    return ERROR_SUCCESS;
}

}  // namespace visio_standin
