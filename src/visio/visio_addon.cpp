#include "src/visio/visio_addon.h"

HRESULT CVisioAddon::getName(CComBSTR& name) const {
    return GetText(u"Name", name);
}

HRESULT CVisioAddon::Run(const CComBSTR& argument) const {
    const CComVariant arg(argument.view());
    return Call(u"Run", &arg, 1);
}

HRESULT CVisioAddons::getCount(short& count) const {
    return GetShort(u"Count", count);
}

HRESULT CVisioAddons::Item(const VARIANT& index, CVisioAddon& addon) const {
    return GetObject(u"Item", &index, 1, addon);
}
