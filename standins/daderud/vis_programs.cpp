#include "standins/daderud/vis_programs.h"

#include "platform/afx/settings.h"
#include "standins/daderud/host_processes.h"

namespace {

namespace fs = std::filesystem;

fs::path Program(const char* setting, const char* installed, const char* built) {
    if (auto named = GetSetting(setting)) {
        return *named;
    }
    const fs::path folder = ThisProgramFolder();
    std::error_code ec;
    const fs::path inInstallation = (folder / installed).lexically_normal();
    if (fs::exists(inInstallation, ec)) {
        return inInstallation;
    }
    const fs::path inBuild = (folder / built).lexically_normal();
    if (fs::exists(inBuild, ec)) {
        return inBuild;
    }
    return inInstallation;
}

}  // namespace

fs::path BuiltVisioProgram() {
    return Program("DADERUD_VISIO_PROGRAM", DADERUD_INSTALLED_VISIO, DADERUD_BUILT_VISIO);
}

fs::path BuiltEquipmentAddon() {
    return Program("DADERUD_EQUIPMENT_ADDON", DADERUD_INSTALLED_EQUIPMENT_ADDON,
                   DADERUD_BUILT_EQUIPMENT_ADDON);
}

fs::path BuiltBlockAddon() {
    return Program("DADERUD_BLOCK_ADDON", DADERUD_INSTALLED_BLOCK_ADDON, DADERUD_BUILT_BLOCK_ADDON);
}

fs::path BuiltLayoutTemplate() {
    return Program("DADERUD_LAYOUT_TEMPLATE", DADERUD_INSTALLED_LAYOUT_TEMPLATE,
                   DADERUD_BUILT_LAYOUT_TEMPLATE);
}

fs::path InstalledDocument(const fs::path& name) {
    std::error_code ec;
    const fs::path file = (ThisProgramFolder() / DADERUD_INSTALLED_DOCS / name).lexically_normal();
    return fs::exists(file, ec) ? file : fs::path();
}
