#pragma once
// The wrappers of Visio's drawings: CVisioDocument and CVisioDocuments.

#include "src/visio/visio_page.h"

// A font a drawing's texts may name, and the drawing's fonts.
class CVisioFont : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    // The number a Character row's Font cell holds to name the font.
    HRESULT getID(short& id) const;
    HRESULT getName(CComBSTR& name) const;
};

class CVisioFonts : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    // The font by name (VT_BSTR) or by one-based index (VT_I2/VT_I4).
    HRESULT Item(const VARIANT& index, CVisioFont& font) const;
};

class CVisioDocument : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    // The drawing's file path (empty until it is saved), and its name.
    HRESULT getFullName(CComBSTR& name) const;
    HRESULT getName(CComBSTR& name) const;
    HRESULT Pages(CVisioPages& pages) const;
    HRESULT Fonts(CVisioFonts& fonts) const;
    HRESULT SaveAs(const CComBSTR& path) const;
    HRESULT Close() const;
};

class CVisioDocuments : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    // The drawing by name (VT_BSTR) or by one-based index (VT_I2/VT_I4).
    HRESULT Item(const VARIANT& index, CVisioDocument& document) const;
    // Opens the drawing file at path.
    HRESULT Open(const CComBSTR& path, CVisioDocument& document) const;
    // A new drawing (an empty template name: a blank drawing).
    HRESULT Add(const CComBSTR& templateName, CVisioDocument& document) const;
};
