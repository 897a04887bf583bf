#include "standins/visio/addon_finder.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "platform/afx/cstring.h"
#include "platform/win/path_map.h"

namespace visio_standin {

namespace {

char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsExecutableFile(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::vector<std::filesystem::path> ProgramsUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> programs;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return programs;
    }
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (IsExecutableFile(it->path())) {
            programs.push_back(it->path());
        }
    }
    std::sort(programs.begin(), programs.end());
    return programs;
}

}  // namespace

bool SameAddonName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

std::u16string AddonNameOf(const std::filesystem::path& file) {
    std::u16string name = CString::FromUtf8(file.filename().string()).str();
    if (name.size() > 4 &&
        SameAddonName(std::u16string_view(name).substr(name.size() - 4), u".exe")) {
        name.resize(name.size() - 4);
    }
    return name;
}

std::vector<AddonEntry> FindAddons(std::u16string_view addonPaths) {
    std::vector<AddonEntry> addons;
    std::size_t start = 0;
    while (start <= addonPaths.size()) {
        std::size_t end = addonPaths.find(u';', start);
        if (end == std::u16string_view::npos) {
            end = addonPaths.size();
        }
        CString entry(addonPaths.substr(start, end - start));
        entry.Trim();
        start = end + 1;
        if (entry.IsEmpty()) {
            continue;
        }
        for (const auto& program : ProgramsUnder(FindPathIgnoringCase(MapWindowsPath(entry)))) {
            std::u16string name = AddonNameOf(program);
            const bool known = std::any_of(addons.begin(), addons.end(), [&](const AddonEntry& a) {
                return SameAddonName(a.name, name);
            });
            if (!known) {
                addons.push_back(AddonEntry{std::move(name), program});
            }
        }
    }
    return addons;
}

}  // namespace visio_standin
