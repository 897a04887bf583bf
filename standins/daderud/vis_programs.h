#pragma once
// The files a demo installation is made from: the Visio stand-in, the two add-ons and the layout
// database template. They are found from the folder of the running daderud-vis: where an
// installed tree keeps them (bin/, libexec/daderud/, share/daderud/), else where this build tree
// made them; both are paths relative to the program, so an installed or built tree may move.
// The settings DADERUD_VISIO_PROGRAM, DADERUD_EQUIPMENT_ADDON, DADERUD_BLOCK_ADDON and
// DADERUD_LAYOUT_TEMPLATE name other files.

#include <filesystem>

// Each answers the file to use; when it is in neither tree, the path where an installed tree
// keeps it (which does not exist, so the demo says what is missing).
std::filesystem::path BuiltVisioProgram();
std::filesystem::path BuiltEquipmentAddon();
std::filesystem::path BuiltBlockAddon();
std::filesystem::path BuiltLayoutTemplate();

// A file of the installed documentation (share/doc/daderud/...), or empty when this program does
// not run from an installed tree that has it.
std::filesystem::path InstalledDocument(const std::filesystem::path& name);
