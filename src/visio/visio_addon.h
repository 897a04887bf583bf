#pragma once
// The wrappers of Visio's add-ons: CVisioAddon and CVisioAddons.

#include "src/visio/visio_unknown.h"

class CVisioAddon : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getName(CComBSTR& name) const;
    // Runs the add-on with one argument text; S_OK (exactly zero) when it ran well.
    HRESULT Run(const CComBSTR& argument) const;
};

class CVisioAddons : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    // The add-on by name (VT_BSTR) or by one-based index (VT_I2/VT_I4).
    HRESULT Item(const VARIANT& index, CVisioAddon& addon) const;
};
