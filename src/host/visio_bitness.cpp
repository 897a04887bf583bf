#include "src/host/visio_bitness.h"

#include <array>
#include <optional>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "platform/win/binary_type.h"
#include "src/host/vis_instance.h"

namespace {

// The room for a registry text read here, in characters, its terminating zero included.
constexpr DWORD kMaxTextChars = 4096;

// Opens a key for reading and closes it when it goes out of scope.
class ReadKey {
public:
    ReadKey(HKEY root, const CString& subKey) {
        if (RegOpenKeyExW(root, subKey.GetString(), 0, KEY_READ, &m_key) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
    }
    ~ReadKey() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }
    ReadKey(const ReadKey&) = delete;
    ReadKey& operator=(const ReadKey&) = delete;

    bool IsOpen() const { return m_key != nullptr; }

    // The text of a string value (REG_SZ or REG_EXPAND_SZ, taken as it is stored) up to its
    // first zero character; empty when the value is missing, of another type, or does not fit
    // in kMaxTextChars characters (4095 and the terminating zero).
    CString Text(const char16_t* valueName) const {
        std::array<char16_t, kMaxTextChars> buffer{};
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        if (m_key == nullptr ||
            RegQueryValueExW(m_key, valueName, nullptr, &type,
                             reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return CString();
        }
        std::u16string_view text(buffer.data(), size / sizeof(char16_t));
        text = text.substr(0, text.find(u'\0'));
        return CString(std::u16string(text).c_str());
    }

private:
    HKEY m_key = nullptr;
};

// The text registered as the local server of Visio's class (empty when the key or its value
// cannot be read); nothing when no class is registered for Visio's programmatic identifier.
std::optional<CString> LocalServerText() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(kVisioProgId, &clsid))) {
        return std::nullopt;
    }
    std::array<OLECHAR, 64> braced{};
    StringFromGUID2(clsid, braced.data(), static_cast<int>(braced.size()));
    const ReadKey key(HKEY_CLASSES_ROOT, CString(u"CLSID\\") + braced.data() + u"\\LocalServer32");
    return key.Text(nullptr);
}

}  // namespace

CString LocalServerProgramPath(const CString& text) {
    const int slash = text.ReverseFind(u'/');
    if (slash < 0) {
        return CString();
    }
    CString path = text.Left(slash);
    path.Trim();
    if (path.IsEmpty()) {
        return path;
    }
    if (path.GetAt(path.GetLength() - 1) == u'"') {
        path.SetAt(path.GetLength() - 1, u' ');
    }
    if (path.GetAt(0) == u'"') {
        path.SetAt(0, u' ');
    }
    path.Trim();
    return path;
}

int ProgramBitness(const CString& path) {
    DWORD type = 0;
    if (!GetBinaryTypeW(path.GetString(), &type)) {
        return 0;
    }
    switch (type) {
        case SCS_64BIT_BINARY:
            return 64;
        case SCS_32BIT_BINARY:
            return 32;
        default:
            return 0;
    }
}

bool NamesVisioProgram(const CString& path) {
    CString lower = path;
    lower.MakeLower();
    return lower.Find(u"visio.exe") > 0;
}

int VisInstance::getVisiolBitness() {
    const std::optional<CString> text = LocalServerText();
    if (!text) {
        return 0;
    }
    if (!text->IsEmpty()) {
        const CString path = LocalServerProgramPath(*text);
        if (!path.IsEmpty() && NamesVisioProgram(path)) {
            if (const int bitness = ProgramBitness(path); bitness != 0) {
                return bitness;
            }
        }
    }
    // Visio registered without a usable local server: its App Paths entry names its folder.
    const ReadKey appPaths(HKEY_LOCAL_MACHINE, kVisioAppPathsKey);
    if (!appPaths.IsOpen()) {
        return 0;
    }
    const CString folder = appPaths.Text(kVisioAppPathsValue);
    if (folder.IsEmpty()) {
        return 0;
    }
    return ProgramBitness(folder + u"VISIO.EXE");
}
