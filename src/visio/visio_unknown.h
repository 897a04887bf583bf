#pragma once
// CVisioUnknown: the base of the wrapper classes over Visio's automation objects. A wrapper
// holds at most one reference to an object of Visio (through IDispatch, whether Visio runs in
// this process or, as usual, in another one), releases it when it goes out of scope or is given
// another object, and offers the object's members as calls that answer an HRESULT. A wrapper
// that holds no object answers E_POINTER from every call; every call leaves its outputs empty
// (texts empty, numbers 0, wrappers holding nothing) when it fails.
//
// A member that fails with a description (DISP_E_EXCEPTION) answers the failure code the
// object gave with it, as a call through Visio's own interfaces would.

#include <optional>
#include <span>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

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
    // One call of a member of the object held, for the wrappers' members. result (when not
    // null) is emptied first and stays empty on failure.
    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                   VARIANT* result) const;
    HRESULT GetText(LPCOLESTR name, CComBSTR& text) const;
    HRESULT PutText(LPCOLESTR name, const CComBSTR& text) const;
    HRESULT GetShort(LPCOLESTR name, short& value) const;
    // A method whose answer, if any, is not wanted.
    HRESULT Call(LPCOLESTR name, const VARIANT* args = nullptr, UINT argCount = 0) const;
    // Reads an object-valued member into another wrapper (emptied on failure).
    HRESULT GetObject(LPCOLESTR name, const VARIANT* args, UINT argCount, CVisioUnknown& out) const;
    HRESULT GetObject(LPCOLESTR name, CVisioUnknown& out) const {
        return GetObject(name, nullptr, 0, out);
    }

    // The bulk calls of shapes and pages, which carry one text for each of many keys (a cell's
    // address, a shape's number): keys is a VT_I2 array of `width` shorts a key; the texts
    // travel as one VT_VARIANT array of VT_BSTR texts (a VT_BSTR array is accepted on the way
    // in). The arrays of the caller are passed as they are; flags, when given, is the call's
    // last argument. An empty or partial key array, or texts that do not match the keys, is
    // E_INVALIDARG without a call.
    HRESULT GetTextsArray(LPCOLESTR member, SAFEARRAY* keys, std::size_t width,
                          SAFEARRAY** texts) const;
    HRESULT SetTextsArray(LPCOLESTR member, SAFEARRAY* keys, std::size_t width, SAFEARRAY* texts,
                          std::optional<short> flags) const;
    // The same with the keys as a flat list of shorts and the texts as texts.
    HRESULT GetTextsOf(LPCOLESTR member, std::span<const short> keys, std::size_t width,
                       std::vector<CComBSTR>& texts) const;
    HRESULT SetTextsOf(LPCOLESTR member, std::span<const short> keys, std::size_t width,
                       std::span<const CComBSTR> texts, std::optional<short> flags) const;

private:
    CComPtr<IDispatch> m_object;
};

// Reads a VARIANT answer: a text (VT_BSTR), a number (VT_I2 or VT_I4 within range), an object
// (VT_DISPATCH, or VT_UNKNOWN that has IDispatch). Anything else answers DISP_E_TYPEMISMATCH;
// a null object E_NOINTERFACE.
HRESULT VisioResultText(VARIANT& result, CComBSTR& text);
HRESULT VisioResultShort(const VARIANT& result, short& value);
HRESULT VisioResultObject(VARIANT& result, CComPtr<IDispatch>& object);
