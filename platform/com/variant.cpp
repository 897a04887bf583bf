#include "platform/com/variant.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::size_t ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I2:
            return sizeof(std::int16_t);
        case VT_BOOL:
            return sizeof(VARIANT_BOOL);
        case VT_I4:
            return sizeof(LONG);
        case VT_R8:
            return sizeof(double);
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_VARIANT:
            return sizeof(VARIANT);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return sizeof(IUnknown*);
        default:
            return 0;
    }
}

void* ElementAt(SAFEARRAY* array, std::size_t i) {
    return static_cast<unsigned char*>(array->pvData) + i * ElementSize(array->vt);
}

// Frees what one element holds and leaves it zero.
void ClearElement(VARTYPE vt, void* element) {
    switch (vt) {
        case VT_BSTR: {
            auto* text = static_cast<BSTR*>(element);
            SysFreeString(*text);
            *text = nullptr;
            break;
        }
        case VT_VARIANT:
            VariantClear(static_cast<VARIANT*>(element));
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto* ref = static_cast<IUnknown**>(element);
            if (*ref != nullptr) {
                (*ref)->Release();
                *ref = nullptr;
            }
            break;
        }
        default:
            std::memset(element, 0, ElementSize(vt));
            break;
    }
}

// Copies source into the zero element dest.
HRESULT CopyElement(VARTYPE vt, void* dest, const void* source) {
    switch (vt) {
        case VT_BSTR: {
            const BSTR text = *static_cast<const BSTR*>(source);
            BSTR copy = nullptr;
            if (text != nullptr) {
                copy = SysAllocStringLen(text, SysStringLen(text));
                if (copy == nullptr) {
                    return E_OUTOFMEMORY;
                }
            }
            *static_cast<BSTR*>(dest) = copy;
            return S_OK;
        }
        case VT_VARIANT:
            VariantInit(static_cast<VARIANT*>(dest));
            return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(source));
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown* ref = *static_cast<IUnknown* const*>(source);
            if (ref != nullptr) {
                ref->AddRef();
            }
            *static_cast<IUnknown**>(dest) = ref;
            return S_OK;
        }
        default:
            std::memcpy(dest, source, ElementSize(vt));
            return S_OK;
    }
}

HRESULT CheckIndex(SAFEARRAY* array, const LONG* index, std::size_t& offset) {
    if (array == nullptr || index == nullptr) {
        return E_INVALIDARG;
    }
    const long long i = static_cast<long long>(*index) - array->lLbound;
    if (i < 0 || i >= static_cast<long long>(array->cElements)) {
        return DISP_E_BADINDEX;
    }
    offset = static_cast<std::size_t>(i);
    return S_OK;
}

}  // namespace

void VariantInit(VARIANT* v) {
    std::memset(v, 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
    if (v == nullptr) {
        return E_INVALIDARG;
    }
    if ((v->vt & VT_ARRAY) != 0) {
        SafeArrayDestroy(v->parray);
    } else {
        switch (v->vt) {
            case VT_BSTR:
                SysFreeString(v->bstrVal);
                break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (v->punkVal != nullptr) {
                    v->punkVal->Release();
                }
                break;
            default:
                break;
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (dest == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    if (dest == source) {
        return S_OK;
    }
    VariantClear(dest);
    VARIANT copy;
    std::memcpy(&copy, source, sizeof(VARIANT));
    if ((source->vt & VT_ARRAY) != 0) {
        copy.parray = nullptr;
        if (source->parray != nullptr) {
            const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
            if (FAILED(hr)) {
                return hr;
            }
        }
    } else if (source->vt == VT_BSTR || source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) {
        const HRESULT hr = CopyElement(source->vt, &copy.bstrVal, &source->bstrVal);
        if (FAILED(hr)) {
            return hr;
        }
    }
    std::memcpy(dest, &copy, sizeof(VARIANT));
    return S_OK;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
    const std::size_t size = ElementSize(vt);
    if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size / 2) {
        return nullptr;
    }
    auto* array = new SAFEARRAY{vt, count, lowerBound, nullptr};
    array->pvData = std::calloc(count == 0 ? 1 : count, size);
    if (array->pvData == nullptr) {
        delete array;
        return nullptr;
    }
    if (vt == VT_VARIANT) {
        for (ULONG i = 0; i < count; ++i) {
            VariantInit(static_cast<VARIANT*>(ElementAt(array, i)));
        }
    }
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) {
        return S_OK;
    }
    for (ULONG i = 0; i < array->cElements; ++i) {
        ClearElement(array->vt, ElementAt(array, i));
    }
    std::free(array->pvData);
    delete array;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr || dimension != 1) {
        return array == nullptr || bound == nullptr ? E_INVALIDARG : DISP_E_BADINDEX;
    }
    *bound = array->lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr || dimension != 1) {
        return array == nullptr || bound == nullptr ? E_INVALIDARG : DISP_E_BADINDEX;
    }
    *bound = static_cast<LONG>(static_cast<long long>(array->lLbound) + array->cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value) {
    std::size_t i = 0;
    const HRESULT hr = CheckIndex(array, index, i);
    if (FAILED(hr)) {
        return hr;
    }
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    return CopyElement(array->vt, value, ElementAt(array, i));
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, const void* value) {
    std::size_t i = 0;
    const HRESULT hr = CheckIndex(array, index, i);
    if (FAILED(hr)) {
        return hr;
    }
    // Texts and references come as themselves (null: the empty text, no object), every other
    // kind by its address.
    BSTR text = nullptr;
    IUnknown* object = nullptr;
    const void* source = value;
    if (array->vt == VT_BSTR) {
        text = static_cast<BSTR>(const_cast<void*>(value));
        source = &text;
    } else if (array->vt == VT_DISPATCH || array->vt == VT_UNKNOWN) {
        object = static_cast<IUnknown*>(const_cast<void*>(value));
        source = &object;
    } else if (value == nullptr) {
        return E_INVALIDARG;
    }
    void* element = ElementAt(array, i);
    // Copy first, so that an element put into its own slot survives.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)] = {};
    const HRESULT copied = CopyElement(array->vt, fresh, source);
    if (FAILED(copied)) {
        return copied;
    }
    ClearElement(array->vt, element);
    std::memcpy(element, fresh, ElementSize(array->vt));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (array == nullptr || copy == nullptr) {
        return E_INVALIDARG;
    }
    *copy = nullptr;
    SAFEARRAY* out = SafeArrayCreateVector(array->vt, array->lLbound, array->cElements);
    if (out == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (ULONG i = 0; i < array->cElements; ++i) {
        void* dest = ElementAt(out, i);
        if (array->vt == VT_VARIANT) {
            // The fresh slot is already an empty VARIANT.
            const HRESULT hr = VariantCopy(static_cast<VARIANT*>(dest),
                                           static_cast<const VARIANT*>(ElementAt(array, i)));
            if (FAILED(hr)) {
                SafeArrayDestroy(out);
                return hr;
            }
            continue;
        }
        const HRESULT hr = CopyElement(array->vt, dest, ElementAt(array, i));
        if (FAILED(hr)) {
            SafeArrayDestroy(out);
            return hr;
        }
    }
    *copy = out;
    return S_OK;
}

void ClearExcepInfo(EXCEPINFO& info) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    info = EXCEPINFO{};
}

CComVariant::CComVariant() {
    VariantInit(this);
}

CComVariant::CComVariant(std::int16_t value) : CComVariant() {
    vt = VT_I2;
    iVal = value;
}

CComVariant::CComVariant(LONG value) : CComVariant() {
    vt = VT_I4;
    lVal = value;
}

CComVariant::CComVariant(double value) : CComVariant() {
    vt = VT_R8;
    dblVal = value;
}

CComVariant::CComVariant(const OLECHAR* text) : CComVariant() {
    vt = VT_BSTR;
    bstrVal = SysAllocString(text == nullptr ? u"" : text);
}

CComVariant::CComVariant(std::u16string_view text) : CComVariant() {
    vt = VT_BSTR;
    bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

CComVariant::CComVariant(bool value) : CComVariant() {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(IUnknown* object) : CComVariant() {
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object != nullptr) {
        object->AddRef();
    }
}

CComVariant::CComVariant(IDispatch* object) : CComVariant() {
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object != nullptr) {
        object->AddRef();
    }
}

CComVariant::CComVariant(const CComVariant& other) : CComVariant() {
    VariantCopy(this, &other);
}

CComVariant::CComVariant(CComVariant&& other) noexcept : CComVariant() {
    std::memcpy(static_cast<VARIANT*>(this), static_cast<const VARIANT*>(&other), sizeof(VARIANT));
    VariantInit(&other);
}

CComVariant::CComVariant(const VARIANT& other) : CComVariant() {
    VariantCopy(this, &other);
}

CComVariant& CComVariant::operator=(const CComVariant& other) {
    if (this != &other) {
        VariantCopy(this, &other);
    }
    return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept {
    if (this != &other) {
        VariantClear(this);
        std::memcpy(static_cast<VARIANT*>(this), static_cast<const VARIANT*>(&other),
                    sizeof(VARIANT));
        VariantInit(&other);
    }
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& other) {
    if (static_cast<const VARIANT*>(this) != &other) {
        VariantCopy(this, &other);
    }
    return *this;
}

CComVariant::~CComVariant() {
    VariantClear(this);
}

VARIANT* CComVariant::Receive() {
    VariantClear(this);
    return this;
}
