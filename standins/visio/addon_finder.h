#pragma once
// The add-ons of an add-ons path: the executable files in its folders and in their subfolders.
// An add-on's name is its file name with a trailing ".exe" (in any letter case) dropped and
// nothing else, so "Daderud 38.0 EquipmentDiagrams.exe" and a program file
// "Daderud 38.0 EquipmentDiagrams" are both the add-on "Daderud 38.0 EquipmentDiagrams".

#include <filesystem>
#include <string>
#include <vector>

namespace visio_standin {

struct AddonEntry {
    std::u16string name;
    std::filesystem::path program;
};

// The path's entries are Windows paths separated by ";" (blank entries are skipped), mapped
// through the drive table and found as Windows finds them, whatever the letter case of their
// names (the launch writes the path in lower case). The add-ons come in the order of the path's
// entries, each folder's files in the order of their paths; a name found again later is left out.
// Folders that are missing or cannot be read give nothing.
//
// A program is trusted only when it and every folder from the path's entry down to it are
// trusted (addon_trust.h: on POSIX owned by the user or by root and writable by no one else, on
// Windows owned by the user or the system and writable by no group of users): another user could
// have put it there. Each program left out for that is entered in skipped, with the reason.
struct SkippedAddon {
    std::filesystem::path program;
    std::string why;
};
std::vector<AddonEntry> FindAddons(std::u16string_view addonPaths,
                                   std::vector<SkippedAddon>* skipped = nullptr);

// Why a program found under folder may not be run; empty when it may: it and each folder
// between (folder included) trusted for the user this process runs as.
std::string UntrustedBecause(const std::filesystem::path& program,
                             const std::filesystem::path& folder);

// The add-on's name of a file name.
std::u16string AddonNameOf(const std::filesystem::path& file);

// Whether two add-on names are the same, without regard to the case of ASCII letters.
bool SameAddonName(std::u16string_view a, std::u16string_view b);

}  // namespace visio_standin
