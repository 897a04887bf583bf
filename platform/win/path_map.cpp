#include "platform/win/path_map.h"

#include <cstdlib>
#include <string>

#include "platform/afx/settings.h"

namespace {

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char16_t Upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

std::filesystem::path UserDataFolder() {
    if (auto xdg = GetSetting("XDG_DATA_HOME")) {
        return std::filesystem::path(*xdg) / "daderud";
    }
    if (auto home = GetSetting("HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / "daderud";
    }
    return std::filesystem::path("/tmp") / "daderud";
}

}  // namespace

std::filesystem::path DriveRoot(char16_t letter) {
    const char upper = static_cast<char>(Upper(letter));
    const std::string name = std::string("DADERUD_DRIVE_") + upper;
    if (auto folder = GetSetting(name.c_str())) {
        return std::filesystem::path(*folder);
    }
    if (upper == 'Z') {
        return std::filesystem::path("/");
    }
    return UserDataFolder() / "drives" / std::string(1, static_cast<char>(upper + 32));
}

std::filesystem::path MapWindowsPath(const CString& windowsPath) {
    CString rest = windowsPath;
    rest.Replace(u'\\', u'/');
    if (rest.GetLength() >= 2 && IsDriveLetter(rest.GetAt(0)) && rest.GetAt(1) == u':') {
        const std::filesystem::path root = DriveRoot(rest.GetAt(0));
        CString tail = rest.Mid(2);
        tail.TrimLeft(u'/');
        return tail.IsEmpty() ? root : root / tail.ToUtf8();
    }
    return std::filesystem::path(rest.ToUtf8());
}
