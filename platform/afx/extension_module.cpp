#include "platform/afx/extension_module.h"

#include <algorithm>

namespace {

std::vector<AFX_EXTENSION_MODULE*>& Chain() {
    static std::vector<AFX_EXTENSION_MODULE*> chain;
    return chain;
}

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, const CString& name) {
    if (module.bInitialized) {
        return FALSE;
    }
    module.name = name;
    module.bInitialized = true;
    Chain().push_back(&module);
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module) {
    std::erase(Chain(), &module);
    module.bInitialized = false;
}

std::vector<CString> AfxGetExtensionModuleNames() {
    std::vector<CString> names;
    for (const auto* m : Chain()) {
        names.push_back(m->name);
    }
    return names;
}
