#include "src/host/component_module.h"

#include <string_view>

#include "platform/afx/extension_module.h"
#include "platform/registry/deployment.h"
#include "src/host/version.h"

namespace {

struct ModuleTexts {
    AFX_EXTENSION_MODULE extension;
    CString helpFileName;
    CString projectsPassword;
};

ModuleTexts& Texts() {
    static ModuleTexts texts;
    return texts;
}

void Wipe(CString& secret) {
    for (int i = 0; i < secret.GetLength(); ++i) {
        secret.SetAt(i, u'\0');
    }
    secret.Empty();
}

// The platform keeps the product's machine key; it must name this version of the product.
constexpr bool NamesThisVersion(std::u16string_view key) {
    constexpr std::u16string_view prefix = u"Software\\Verovevu\\Daderud\\";
    constexpr std::u16string_view suffix = u"\\DADERUD";
    return key.size() > prefix.size() + suffix.size() && key.starts_with(prefix) &&
           key.ends_with(suffix) &&
           key.substr(prefix.size(), key.size() - prefix.size() - suffix.size()) == kVersionText;
}
static_assert(NamesThisVersion(kProductMachineKey),
              "the product's machine key names another version than kVersionText");

}  // namespace

void ComponentModule::Load() {
    ModuleTexts& t = Texts();
    if (!AfxInitExtensionModule(t.extension, u"DaderudVis")) {
        return;
    }
    t.helpFileName = kUserManualHelpFile;
    t.projectsPassword = ConfiguredProjectsPassword();
}

void ComponentModule::Unload() {
    ModuleTexts& t = Texts();
    if (!t.extension.bInitialized) {
        return;
    }
    AfxTermExtensionModule(t.extension);
    t.helpFileName.Empty();
    Wipe(t.projectsPassword);
}

bool ComponentModule::IsLoaded() {
    return Texts().extension.bInitialized;
}

CString ComponentModule::HelpFileName() {
    return Texts().helpFileName;
}

CString ComponentModule::ProjectsDatabasePassword() {
    return Texts().projectsPassword;
}
