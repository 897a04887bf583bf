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
std::vector<AddonEntry> FindAddons(std::u16string_view addonPaths);

// The add-on's name of a file name.
std::u16string AddonNameOf(const std::filesystem::path& file);

// Whether two add-on names are the same, without regard to the case of ASCII letters.
bool SameAddonName(std::u16string_view a, std::u16string_view b);

}  // namespace visio_standin
