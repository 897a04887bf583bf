#pragma once
// Extension modules: a library loaded into the host's process registers itself with the class
// library when it loads, so that its resources are found through the host's resource chain, and
// unregisters when it unloads. The chain lists the registered modules in load order.

#include <vector>

#include "platform/afx/cstring.h"

struct AFX_EXTENSION_MODULE {
    CString name;
    bool bInitialized = false;
};

// Registers the module under its name; answers FALSE when it was already registered.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, const CString& name);
// Removes the module from the resource chain.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module);
// The names of the registered modules, in load order.
std::vector<CString> AfxGetExtensionModuleNames();
