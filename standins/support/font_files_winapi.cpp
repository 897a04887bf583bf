// The Windows bridge of the font lookup (font_files_winapi.h): the only file of the text
// metrics that includes <windows.h>.

#include "standins/support/font_files_winapi.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace font_winapi {

std::u16string SystemFontsFolder() {
    PWSTR path = nullptr;
    std::u16string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path))) {
        folder = reinterpret_cast<const char16_t*>(path);
    }
    ::CoTaskMemFree(path);
    return folder;
}

std::u16string ProgramFolder() {
    std::vector<WCHAR> buffer(MAX_PATH);
    while (true) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::u16string();
        }
        if (n < buffer.size()) {
            std::u16string path(reinterpret_cast<const char16_t*>(buffer.data()), n);
            const std::size_t slash = path.find_last_of(u"\\/");
            return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace font_winapi
