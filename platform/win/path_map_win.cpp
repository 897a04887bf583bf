// The Windows form of path_map.cpp: Windows paths are the native ones, so they pass through as
// they are (only the type changes), and the file system itself ignores letter case.

#include <string>

#include "platform/win/path_map.h"

namespace {

std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::filesystem::path MapWindowsPath(const CString& windowsPath) {
    return std::filesystem::path(
        Wide(std::u16string_view(windowsPath.GetString(), windowsPath.GetLength())));
}

std::filesystem::path DriveRoot(char16_t letter) {
    const char16_t upper = (letter >= u'a' && letter <= u'z') ? char16_t(letter - 32) : letter;
    return std::filesystem::path(Wide(std::u16string{upper, u':', u'\\'}));
}

CString WindowsPathOf(const std::filesystem::path& nativePath) {
    const std::wstring& native = nativePath.native();
    return CString(std::u16string(native.begin(), native.end()));
}

std::filesystem::path FindPathIgnoringCase(const std::filesystem::path& nativePath) {
    return nativePath;
}
