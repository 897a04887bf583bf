#include "standins/daderud/vis_programs.h"

#include "platform/afx/settings.h"

namespace {

std::filesystem::path Program(const char* setting, const char* built) {
    if (auto named = GetSetting(setting)) {
        return *named;
    }
    return built;
}

}  // namespace

std::filesystem::path BuiltVisioProgram() {
    return Program("DADERUD_VISIO_PROGRAM", DADERUD_BUILT_VISIO);
}

std::filesystem::path BuiltEquipmentAddon() {
    return Program("DADERUD_EQUIPMENT_ADDON", DADERUD_BUILT_EQUIPMENT_ADDON);
}

std::filesystem::path BuiltBlockAddon() {
    return Program("DADERUD_BLOCK_ADDON", DADERUD_BUILT_BLOCK_ADDON);
}

std::filesystem::path BuiltLayoutTemplate() {
    return Program("DADERUD_LAYOUT_TEMPLATE", DADERUD_BUILT_LAYOUT_TEMPLATE);
}
