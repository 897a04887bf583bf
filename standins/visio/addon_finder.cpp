#include "standins/visio/addon_finder.h"

#include <algorithm>
#include <system_error>

#include "platform/afx/cstring.h"
#include "platform/win/path_map.h"
#include "standins/visio/addon_trust.h"

namespace visio_standin {

namespace {

char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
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
        if (IsAddonProgram(it->path())) {
            programs.push_back(it->path());
        }
    }
    std::sort(programs.begin(), programs.end());
    return programs;
}

}  // namespace

std::string UntrustedBecause(const std::filesystem::path& program,
                             const std::filesystem::path& folder) {
    if (std::string why = OwnershipProblem(program); !why.empty()) {
        return why;
    }
    // The folders from the program's own up to the path's entry.
    std::filesystem::path top = folder.lexically_normal();
    if (!top.has_filename() && top.has_parent_path()) {
        top = top.parent_path();  // "folder/" is folder
    }
    std::filesystem::path at = program.parent_path().lexically_normal();
    for (;;) {
        if (std::string why = OwnershipProblem(at); !why.empty()) {
            return why;
        }
        if (at == top || at.native().size() <= top.native().size()) {
            return {};
        }
        at = at.parent_path();
    }
}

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
    const std::u8string utf8 = file.filename().u8string();
    std::u16string name = CString::FromUtf8(std::string(utf8.begin(), utf8.end())).str();
    if (name.size() > 4 &&
        SameAddonName(std::u16string_view(name).substr(name.size() - 4), u".exe")) {
        name.resize(name.size() - 4);
    }
    return name;
}

std::vector<AddonEntry> FindAddons(std::u16string_view addonPaths,
                                   std::vector<SkippedAddon>* skipped) {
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
        const std::filesystem::path folder = FindPathIgnoringCase(MapWindowsPath(entry));
        for (const auto& program : ProgramsUnder(folder)) {
            if (std::string why = UntrustedBecause(program, folder); !why.empty()) {
                if (skipped != nullptr) {
                    skipped->push_back(SkippedAddon{program, std::move(why)});
                }
                continue;
            }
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
