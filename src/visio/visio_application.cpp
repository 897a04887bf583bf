#include "src/visio/visio_application.h"

HRESULT CVisioApplication::getAddonPaths(CComBSTR& paths) const {
    return GetText(u"AddonPaths", paths);
}

HRESULT CVisioApplication::putAddonPaths(const CComBSTR& paths) const {
    return PutText(u"AddonPaths", paths);
}

HRESULT CVisioApplication::Quit() const {
    return Call(u"Quit");
}

HRESULT CVisioApplication::Addons(CVisioAddons& addons) const {
    return GetObject(u"Addons", addons);
}

HRESULT CVisioApplication::Documents(CVisioDocuments& documents) const {
    return GetObject(u"Documents", documents);
}

HRESULT CVisioApplication::ActiveDocument(CVisioDocument& document) const {
    return GetObject(u"ActiveDocument", document);
}

HRESULT CVisioApplication::ActivePage(CVisioPage& page) const {
    return GetObject(u"ActivePage", page);
}
