#include "src/visio/visio_document.h"

HRESULT CVisioDocument::getFullName(CComBSTR& name) const {
    return GetText(u"FullName", name);
}

HRESULT CVisioDocument::getName(CComBSTR& name) const {
    return GetText(u"Name", name);
}

HRESULT CVisioDocument::Pages(CVisioPages& pages) const {
    return GetObject(u"Pages", pages);
}

HRESULT CVisioDocument::Fonts(CVisioFonts& fonts) const {
    return GetObject(u"Fonts", fonts);
}

HRESULT CVisioFont::getID(short& id) const {
    return GetShort(u"ID", id);
}

HRESULT CVisioFont::getName(CComBSTR& name) const {
    return GetText(u"Name", name);
}

HRESULT CVisioFonts::getCount(short& count) const {
    return GetShort(u"Count", count);
}

HRESULT CVisioFonts::Item(const VARIANT& index, CVisioFont& font) const {
    return GetObject(u"Item", &index, 1, font);
}

HRESULT CVisioDocument::SaveAs(const CComBSTR& path) const {
    const CComVariant arg(path.view());
    return Call(u"SaveAs", &arg, 1);
}

HRESULT CVisioDocument::Close() const {
    return Call(u"Close");
}

HRESULT CVisioDocuments::getCount(short& count) const {
    return GetShort(u"Count", count);
}

HRESULT CVisioDocuments::Item(const VARIANT& index, CVisioDocument& document) const {
    return GetObject(u"Item", &index, 1, document);
}

HRESULT CVisioDocuments::Open(const CComBSTR& path, CVisioDocument& document) const {
    const CComVariant arg(path.view());
    return GetObject(u"Open", &arg, 1, document);
}

HRESULT CVisioDocuments::Add(const CComBSTR& templateName, CVisioDocument& document) const {
    const CComVariant arg(templateName.view());
    return GetObject(u"Add", &arg, 1, document);
}
