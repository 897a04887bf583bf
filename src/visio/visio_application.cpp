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

HRESULT CVisioApplication::getProcessID(long& id) const {
    id = 0;
    CComVariant result;
    HRESULT hr = Invoke(u"ProcessID", DISPATCH_PROPERTYGET, nullptr, 0, &result);
    if (FAILED(hr)) {
        return hr;
    }
    if (result.vt == VT_I4) {
        id = result.lVal;
    } else if (result.vt == VT_I2) {
        id = result.iVal;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}
