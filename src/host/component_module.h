#pragma once
// The component as a loaded module. When the host loads the library, the module registers
// itself with the class library as an extension module and sets its static texts: the help file
// name and the projects database password. Unloading undoes both. Nothing else starts at load
// time: no thread, no Visio connection, no open database.
//
// The projects database password is a deployment setting, never a text in the code: the setting
// DADERUD_PROJECTS_DB_PASSWORD, else the value "ProjectsDatabasePassword" of the product's key
// HKEY_LOCAL_MACHINE\Software\Verovevu\Daderud\38.0\DADERUD, else empty, as the platform looks it
// up for every program of the product (ConfiguredProjectsPassword, platform/registry/
// deployment.h). It travels only into the connect string of the projects database.

#include "platform/afx/cstring.h"

// The help file of the product's user manual, in the host's help folder.
inline constexpr const char16_t* kUserManualHelpFile = u"USERMANUAL.CHM";

class ComponentModule {
public:
    static void Load();
    static void Unload();
    static bool IsLoaded();

    // The help file name set at load (kUserManualHelpFile); empty while the module is not loaded.
    static CString HelpFileName();
    // The projects database password read at load; empty when none is configured.
    static CString ProjectsDatabasePassword();
};
