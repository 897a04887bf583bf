#pragma once
// Wrapper classes over Visio's automation objects. Each wrapper holds at most one reference to
// an object of Visio (through IDispatch, whether Visio runs in this process or, as usual, in
// another one), releases it when it goes out of scope or is given another object, and offers
// the object's members as calls that answer an HRESULT. A wrapper that holds no object answers
// E_POINTER from every call and leaves its outputs empty. Texts travel as BSTRs; an item of a
// collection is asked for by a VARIANT (a name as VT_BSTR, or a one-based index).
//
// Cells are addressed by section, row and column, as Visio addresses them; a formula written
// back is returned as written.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "src/visio/visio_fwd.h"

// Visio's published identification.
inline constexpr CLSID CLSID_VisioApplication = MakeGuid("00021A20-0000-0000-C000-000000000046");
inline constexpr IID IID_IVApplication = MakeGuid("000D0700-0000-0000-C000-000000000046");
inline constexpr const char16_t* kVisioProgId = u"Visio.Application";

class CVisioUnknown {
public:
    CVisioUnknown() = default;
    // Takes a new reference to object (null: empty).
    explicit CVisioUnknown(IDispatch* object);
    CVisioUnknown(const CVisioUnknown& other) = default;
    CVisioUnknown(CVisioUnknown&& other) noexcept = default;
    CVisioUnknown& operator=(const CVisioUnknown& other) = default;
    CVisioUnknown& operator=(CVisioUnknown&& other) noexcept = default;
    virtual ~CVisioUnknown() = default;

    bool IsSet() const { return static_cast<bool>(m_object); }
    IDispatch* GetUnknown() const { return m_object.get(); }
    // Holds object from now on (a new reference; null empties the wrapper).
    void Set(IDispatch* object);
    // Takes over a reference the caller owned.
    void Attach(IDispatch* object) { m_object.Attach(object); }
    void Release() { m_object.Release(); }

protected:
    // One call of a member of the object held, for the wrappers' members.
    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                   VARIANT* result) const;
    HRESULT GetText(LPCOLESTR name, CComBSTR& text) const;
    HRESULT PutText(LPCOLESTR name, const CComBSTR& text) const;
    HRESULT GetShort(LPCOLESTR name, short& value) const;
    // Reads an object-valued member into another wrapper (emptied on failure).
    HRESULT GetObject(LPCOLESTR name, const VARIANT* args, UINT argCount, CVisioUnknown& out) const;

private:
    CComPtr<IDispatch> m_object;
};

class CVisioCell : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getFormula(CComBSTR& formula) const;
    HRESULT putFormula(const CComBSTR& formula) const;
};

class CVisioShape : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT CellsSRC(short section, short row, short column, CVisioCell& cell) const;
    HRESULT getText(CComBSTR& text) const;
    HRESULT putText(const CComBSTR& text) const;
    HRESULT getName(CComBSTR& name) const;
    HRESULT putName(const CComBSTR& name) const;
};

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

class CVisioDocument : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getFullName(CComBSTR& name) const;
    HRESULT SaveAs(const CComBSTR& path) const;
    HRESULT Close() const;
};

class CVisioDocuments : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    HRESULT Item(const VARIANT& index, CVisioDocument& document) const;
    // Opens the drawing file at path.
    HRESULT Open(const CComBSTR& path, CVisioDocument& document) const;
    // A new drawing (an empty template name: a blank drawing).
    HRESULT Add(const CComBSTR& templateName, CVisioDocument& document) const;
};

class CVisioApplication : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    // The add-ons path: folders separated by ";". A written path takes effect when Visio next
    // starts.
    HRESULT getAddonPaths(CComBSTR& paths) const;
    HRESULT putAddonPaths(const CComBSTR& paths) const;
    HRESULT Quit() const;
    HRESULT Addons(CVisioAddons& addons) const;
    HRESULT Documents(CVisioDocuments& documents) const;
};

// Gets the Visio application: the running instance (GetActiveObject, then QueryInterface for
// the application interface), else a new one (CoCreateInstance, CLSCTX_ALL). The holder is
// emptied first and holds the application on success.
HRESULT GetVisioApplication(CVisioApplication& application);
