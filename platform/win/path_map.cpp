#include "platform/win/path_map.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// The names of a path, without the empty name a trailing separator leaves.
static std::vector<std::string> NamesOf(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& part : path.lexically_normal()) {
        if (!part.empty()) {
            names.push_back(part.string());
        }
    }
    return names;
}

CString WindowsPathOf(const std::filesystem::path& nativePath) {
    const std::vector<std::string> names = NamesOf(nativePath);
    char16_t bestLetter = 0;
    std::size_t bestDepth = 0;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const std::vector<std::string> root = NamesOf(DriveRoot(letter));
        if (root.empty() || root.size() > names.size() ||
            !std::equal(root.begin(), root.end(), names.begin())) {
            continue;
        }
        if (bestLetter == 0 || root.size() > bestDepth) {
            bestLetter = letter;
            bestDepth = root.size();
        }
    }
    // "Z:" and the names below the drive's folder, or, on no drive, the names as they stand.
    CString result;
    std::size_t i = bestDepth;
    if (bestLetter != 0) {
        result = CString(bestLetter) + u":";
    } else if (!names.empty() && names[0] == "/") {
        i = 1;
    }
    const bool rooted = bestLetter != 0 || (!names.empty() && names[0] == "/");
    for (std::size_t n = i; n < names.size(); ++n) {
        if (rooted || n > i) {
            result += u'\\';
        }
        result += CString::FromUtf8(names[n]);
    }
    if (bestLetter != 0 && i == names.size()) {
        result += u'\\';
    }
    return result;
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path FindPathIgnoringCase(const std::filesystem::path& nativePath) {
    std::error_code ec;
    if (nativePath.empty() || std::filesystem::exists(nativePath, ec)) {
        return nativePath;
    }
    std::filesystem::path found = nativePath.root_path();
    for (const std::filesystem::path& part : nativePath.relative_path()) {
        const std::filesystem::path exact = found / part;
        if (part == "." || part == ".." || std::filesystem::exists(exact, ec)) {
            found = exact;
            continue;
        }
        std::vector<std::filesystem::path> matches;
        for (const auto& entry : std::filesystem::directory_iterator(
                 found.empty() ? std::filesystem::path(".") : found, ec)) {
            if (SameIgnoringCase(entry.path().filename().string(), part.string())) {
                matches.push_back(entry.path().filename());
            }
        }
        if (matches.empty()) {
            return nativePath;
        }
        std::sort(matches.begin(), matches.end());
        found /= matches.front();
    }
    return found;
}
