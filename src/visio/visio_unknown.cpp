#include "src/visio/visio_unknown.h"

#include <limits>

#include "src/visio/visio_arrays.h"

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

HRESULT CVisioUnknown::GetTextsArray(LPCOLESTR member, SAFEARRAY* keys, std::size_t width,
                                     SAFEARRAY** texts) const {
    if (texts == nullptr) {
        return E_POINTER;
    }
    *texts = nullptr;
    if (!m_object) {
        return E_POINTER;
    }
    const std::size_t count = visio_arrays::KeyCount(keys, width);
    if (count == 0) {
        return E_INVALIDARG;
    }
    const VARIANT arg = visio_arrays::ArrayArgument(keys);
    CComVariant result;
    const HRESULT hr = Invoke(member, DISPATCH_METHOD, &arg, 1, &result);
    if (FAILED(hr)) {
        return hr;
    }
    const HRESULT read = visio_arrays::TakeArrayAnswer(result, VT_VARIANT, count, texts);
    return FAILED(read) ? read : hr;
}

HRESULT CVisioUnknown::SetTextsArray(LPCOLESTR member, SAFEARRAY* keys, std::size_t width,
                                     SAFEARRAY* texts, std::optional<short> flags) const {
    if (!m_object) {
        return E_POINTER;
    }
    const std::size_t count = visio_arrays::KeyCount(keys, width);
    if (count == 0 || texts == nullptr || texts->cElements != count ||
        (texts->vt != VT_VARIANT && texts->vt != VT_BSTR)) {
        return E_INVALIDARG;
    }
    VARIANT args[3] = {visio_arrays::ArrayArgument(keys), visio_arrays::ArrayArgument(texts), {}};
    VariantInit(&args[2]);
    args[2].vt = VT_I2;
    args[2].iVal = flags.value_or(0);
    return Call(member, args, flags ? 3 : 2);
}

HRESULT CVisioUnknown::GetTextsOf(LPCOLESTR member, std::span<const short> keys, std::size_t width,
                                  std::vector<CComBSTR>& texts) const {
    texts.clear();
    if (!m_object) {
        return E_POINTER;
    }
    const visio_arrays::ArrayPtr array = visio_arrays::ShortArray(keys);
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    SAFEARRAY* answer = nullptr;
    const HRESULT hr = GetTextsArray(member, array.get(), width, &answer);
    if (FAILED(hr)) {
        return hr;
    }
    const visio_arrays::ArrayPtr owned(answer);
    visio_arrays::MoveTexts(*owned, texts);
    return hr;
}

HRESULT CVisioUnknown::SetTextsOf(LPCOLESTR member, std::span<const short> keys, std::size_t width,
                                  std::span<const CComBSTR> texts,
                                  std::optional<short> flags) const {
    if (!m_object) {
        return E_POINTER;
    }
    if (keys.size() != texts.size() * width) {
        return E_INVALIDARG;
    }
    const visio_arrays::ArrayPtr array = visio_arrays::ShortArray(keys);
    const visio_arrays::ArrayPtr values = visio_arrays::TextArray(texts);
    if (array == nullptr || values == nullptr) {
        return E_OUTOFMEMORY;
    }
    return SetTextsArray(member, array.get(), width, values.get(), flags);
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
