// The shared library's own start and stop: loading the library registers the component as an
// extension module and sets its static texts; unloading undoes it.

#include "src/host/component_module.h"

namespace {

struct ModuleLifetime {
    ModuleLifetime() { ComponentModule::Load(); }
    ~ModuleLifetime() { ComponentModule::Unload(); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime g_module;

}  // namespace
