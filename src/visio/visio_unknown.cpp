#include "src/visio/visio_unknown.h"

#include <cstring>
#include <limits>

CVisioUnknown::CVisioUnknown(IDispatch* object) : m_object(object) {}

void CVisioUnknown::Set(IDispatch* object) {
    m_object = CComPtr<IDispatch>(object);
}

HRESULT CVisioUnknown::Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                              VARIANT* result) const {
    if (result != nullptr) {
        VariantClear(result);
    }
    if (!m_object) {
        return E_POINTER;
    }
    EXCEPINFO info;
    HRESULT hr = m_object->Invoke(name, flags, args, argCount, result, &info);
    if (hr == DISP_E_EXCEPTION && FAILED(info.scode)) {
        hr = info.scode;
    }
    ClearExcepInfo(info);
    if (FAILED(hr) && result != nullptr) {
        VariantClear(result);
    }
    return hr;
}

HRESULT CVisioUnknown::GetText(LPCOLESTR name, CComBSTR& text) const {
    text = CComBSTR();
    CComVariant result;
    const HRESULT hr = Invoke(name, DISPATCH_PROPERTYGET, nullptr, 0, &result);
    if (FAILED(hr)) {
        return hr;
    }
    const HRESULT read = VisioResultText(result, text);
    return FAILED(read) ? read : hr;
}

HRESULT CVisioUnknown::PutText(LPCOLESTR name, const CComBSTR& text) const {
    const CComVariant value(text.view());
    return Invoke(name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

HRESULT CVisioUnknown::GetShort(LPCOLESTR name, short& value) const {
    value = 0;
    CComVariant result;
    const HRESULT hr = Invoke(name, DISPATCH_PROPERTYGET, nullptr, 0, &result);
    if (FAILED(hr)) {
        return hr;
    }
    const HRESULT read = VisioResultShort(result, value);
    return FAILED(read) ? read : hr;
}

HRESULT CVisioUnknown::Call(LPCOLESTR name, const VARIANT* args, UINT argCount) const {
    CComVariant ignored;
    return Invoke(name, DISPATCH_METHOD, args, argCount, &ignored);
}

HRESULT CVisioUnknown::GetObject(LPCOLESTR name, const VARIANT* args, UINT argCount,
                                 CVisioUnknown& out) const {
    out.Release();
    CComVariant result;
    const WORD flags =
        argCount == 0 ? DISPATCH_PROPERTYGET : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const HRESULT hr = Invoke(name, flags, args, argCount, &result);
    if (FAILED(hr)) {
        return hr;
    }
    CComPtr<IDispatch> object;
    const HRESULT read = VisioResultObject(result, object);
    if (FAILED(read)) {
        return read;
    }
    out.Attach(object.Detach());
    return hr;
}

namespace {

// An array of shorts that a call passes by value.
SAFEARRAY* ShortArray(std::span<const short> values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(values.size()));
    if (array != nullptr && !values.empty()) {
        std::memcpy(array->pvData, values.data(), values.size() * sizeof(short));
    }
    return array;
}

// A VARIANT that shows an array it does not own.
VARIANT ArrayArgument(SAFEARRAY* array) {
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_ARRAY | array->vt);
    v.parray = array;
    return v;
}

// The number of cells a stream of addresses names, or 0 when it is not a whole number of
// addresses.
std::size_t CellCount(SAFEARRAY* stream, std::size_t width) {
    if (stream == nullptr || stream->vt != VT_I2 || stream->cElements == 0 ||
        stream->cElements % width != 0) {
        return 0;
    }
    return stream->cElements / width;
}

}  // namespace

HRESULT CVisioUnknown::GetFormulasArray(SAFEARRAY* srcStream, std::size_t width,
                                        SAFEARRAY** formulas) const {
    if (formulas == nullptr) {
        return E_POINTER;
    }
    *formulas = nullptr;
    if (!m_object) {
        return E_POINTER;
    }
    const std::size_t count = CellCount(srcStream, width);
    if (count == 0) {
        return E_INVALIDARG;
    }
    const VARIANT arg = ArrayArgument(srcStream);
    CComVariant result;
    const HRESULT hr = Invoke(u"GetFormulas", DISPATCH_METHOD, &arg, 1, &result);
    if (FAILED(hr)) {
        return hr;
    }
    if (result.vt != (VT_ARRAY | VT_VARIANT) || result.parray == nullptr ||
        result.parray->cElements != count) {
        return DISP_E_TYPEMISMATCH;
    }
    const auto* items = static_cast<const VARIANT*>(result.parray->pvData);
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].vt != VT_BSTR) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    *formulas = result.parray;
    result.parray = nullptr;
    result.vt = VT_EMPTY;
    return hr;
}

HRESULT CVisioUnknown::SetFormulasArray(SAFEARRAY* srcStream, std::size_t width,
                                        SAFEARRAY* formulas, short flags) const {
    if (!m_object) {
        return E_POINTER;
    }
    const std::size_t count = CellCount(srcStream, width);
    if (count == 0 || formulas == nullptr || formulas->cElements != count ||
        (formulas->vt != VT_VARIANT && formulas->vt != VT_BSTR)) {
        return E_INVALIDARG;
    }
    VARIANT args[3] = {ArrayArgument(srcStream), ArrayArgument(formulas), {}};
    VariantInit(&args[2]);
    args[2].vt = VT_I2;
    args[2].iVal = flags;
    return Call(u"SetFormulas", args, 3);
}

HRESULT CVisioUnknown::GetFormulasOf(std::span<const short> stream, std::size_t width,
                                     std::vector<CComBSTR>& formulas) const {
    formulas.clear();
    if (!m_object) {
        return E_POINTER;
    }
    SAFEARRAY* addresses = ShortArray(stream);
    if (addresses == nullptr) {
        return E_OUTOFMEMORY;
    }
    SAFEARRAY* texts = nullptr;
    const HRESULT hr = GetFormulasArray(addresses, width, &texts);
    SafeArrayDestroy(addresses);
    if (FAILED(hr)) {
        return hr;
    }
    formulas.resize(texts->cElements);
    auto* items = static_cast<VARIANT*>(texts->pvData);
    for (ULONG i = 0; i < texts->cElements; ++i) {
        formulas[i].Attach(items[i].bstrVal);
        items[i].bstrVal = nullptr;
        items[i].vt = VT_EMPTY;
    }
    SafeArrayDestroy(texts);
    return hr;
}

HRESULT CVisioUnknown::SetFormulasOf(std::span<const short> stream, std::size_t width,
                                     std::span<const CComBSTR> formulas, short flags) const {
    if (!m_object) {
        return E_POINTER;
    }
    if (stream.size() != formulas.size() * width) {
        return E_INVALIDARG;
    }
    SAFEARRAY* addresses = ShortArray(stream);
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(formulas.size()));
    HRESULT hr = E_OUTOFMEMORY;
    if (addresses != nullptr && texts != nullptr) {
        auto* items = static_cast<BSTR*>(texts->pvData);
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            items[i] = SysAllocStringLen(formulas[i].view().data(), formulas[i].Length());
        }
        hr = SetFormulasArray(addresses, width, texts, flags);
    }
    SafeArrayDestroy(addresses);
    SafeArrayDestroy(texts);
    return hr;
}

HRESULT VisioResultText(VARIANT& result, CComBSTR& text) {
    text = CComBSTR();
    if (result.vt != VT_BSTR) {
        return DISP_E_TYPEMISMATCH;
    }
    text.Attach(result.bstrVal);
    result.bstrVal = nullptr;
    result.vt = VT_EMPTY;
    return S_OK;
}

HRESULT VisioResultShort(const VARIANT& result, short& value) {
    value = 0;
    switch (result.vt) {
        case VT_I2:
            value = result.iVal;
            return S_OK;
        case VT_I4:
            if (result.lVal < std::numeric_limits<short>::min() ||
                result.lVal > std::numeric_limits<short>::max()) {
                return DISP_E_TYPEMISMATCH;
            }
            value = static_cast<short>(result.lVal);
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT VisioResultObject(VARIANT& result, CComPtr<IDispatch>& object) {
    object.Release();
    if (result.vt == VT_DISPATCH) {
        if (result.pdispVal == nullptr) {
            return E_NOINTERFACE;
        }
        object.Attach(result.pdispVal);
        result.pdispVal = nullptr;
        result.vt = VT_EMPTY;
        return S_OK;
    }
    if (result.vt == VT_UNKNOWN) {
        if (result.punkVal == nullptr) {
            return E_NOINTERFACE;
        }
        return result.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
    }
    return DISP_E_TYPEMISMATCH;
}
