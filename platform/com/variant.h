#pragma once
// VARIANT, the value of automation calls, and SAFEARRAY, the one-dimensional arrays that bulk
// calls carry. A VARIANT owns what it holds (a BSTR, an interface reference, an array):
// VariantClear frees it, VariantCopy copies it deeply.

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/com_types.h"
#include "platform/com/unknown.h"

using VARTYPE = std::uint16_t;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_ARRAY = 0x2000;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A one-dimensional array of elements of one type (VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR,
// VT_VARIANT, VT_DISPATCH or VT_UNKNOWN), indexed from lLbound. It owns its elements, which lie
// one after the other at pvData.
struct SAFEARRAY {
    VARTYPE vt = VT_EMPTY;
    ULONG cElements = 0;
    LONG lLbound = 0;
    void* pvData = nullptr;
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        std::int16_t iVal;
        LONG lVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
    };
};

void VariantInit(VARIANT* v);
// Frees what v holds and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Clears dest, then makes it a deep copy of source (texts and arrays copied, references added).
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);

// A new array of count elements of type vt, all zero (empty texts, null references, VT_EMPTY
// variants); null for an element type not listed above.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// Frees the array with its elements; null is allowed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
// Copies element *index out into value, which points to a variable of the element's type
// (a BSTR or VARIANT copied, a reference added; a VARIANT there is overwritten, not cleared).
// An index outside the bounds answers DISP_E_BADINDEX.
//
// SafeArrayPutElement copies value into element *index, freeing what the element held. As on
// Windows, a BSTR, IDispatch* or IUnknown* is passed as itself (null: the empty text, no
// object); every other kind by its address.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, const void* value);
// A deep copy of the array.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// Owns one VARIANT: cleared on destruction. Converting constructors for the kinds in use.
class CComVariant : public VARIANT {
public:
    CComVariant();
    CComVariant(std::int16_t value);        // NOLINT: VT_I2
    CComVariant(LONG value);                // NOLINT: VT_I4
    CComVariant(double value);              // NOLINT: VT_R8
    CComVariant(const OLECHAR* text);       // NOLINT: VT_BSTR
    CComVariant(std::u16string_view text);  // NOLINT: VT_BSTR, zeros included
    CComVariant(bool value);                // NOLINT: VT_BOOL
    CComVariant(IDispatch* object);         // NOLINT: VT_DISPATCH, adds a reference
    CComVariant(IUnknown* object);          // NOLINT: VT_UNKNOWN, adds a reference
    CComVariant(const CComVariant& other);
    CComVariant(CComVariant&& other) noexcept;
    CComVariant(const VARIANT& other);  // NOLINT: deep copy
    CComVariant& operator=(const CComVariant& other);
    CComVariant& operator=(CComVariant&& other) noexcept;
    CComVariant& operator=(const VARIANT& other);
    ~CComVariant();
    void Clear() { VariantClear(this); }
    // Frees what is held and answers the VARIANT to receive a result.
    VARIANT* Receive();
};
