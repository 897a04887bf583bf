#pragma once
// The programs a demo installation is made of, as this build made them: the Visio stand-in, the
// two add-ons and the layout database template. The settings DADERUD_VISIO_PROGRAM,
// DADERUD_EQUIPMENT_ADDON, DADERUD_BLOCK_ADDON and DADERUD_LAYOUT_TEMPLATE name other files.

#include <filesystem>

std::filesystem::path BuiltVisioProgram();
std::filesystem::path BuiltEquipmentAddon();
std::filesystem::path BuiltBlockAddon();
std::filesystem::path BuiltLayoutTemplate();
