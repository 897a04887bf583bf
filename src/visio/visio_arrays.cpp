#include "src/visio/visio_arrays.h"

#include <cstring>

namespace visio_arrays {

namespace {

template <class T>
ArrayPtr ArrayOf(VARTYPE vt, std::span<const T> values) {
    ArrayPtr array(SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size())));
    if (array != nullptr && !values.empty()) {
        std::memcpy(array->pvData, values.data(), values.size() * sizeof(T));
    }
    return array;
}

}  // namespace

ArrayPtr ShortArray(std::span<const short> values) {
    return ArrayOf(VT_I2, values);
}

ArrayPtr DoubleArray(std::span<const double> values) {
    return ArrayOf(VT_R8, values);
}

ArrayPtr TextArray(std::span<const CComBSTR> texts) {
    ArrayPtr array(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size())));
    if (array == nullptr) {
        return array;
    }
    auto* items = static_cast<BSTR*>(array->pvData);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        items[i] = SysAllocStringLen(texts[i].view().data(), texts[i].Length());
        if (items[i] == nullptr && texts[i].Length() != 0) {
            return nullptr;
        }
    }
    return array;
}

VARIANT ArrayArgument(SAFEARRAY* array) {
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_ARRAY | array->vt);
    v.parray = array;
    return v;
}

std::size_t KeyCount(const SAFEARRAY* keys, std::size_t width) {
    if (keys == nullptr || keys->vt != VT_I2 || keys->cElements == 0 ||
        keys->cElements % width != 0) {
        return 0;
    }
    return keys->cElements / width;
}

HRESULT TakeArrayAnswer(VARIANT& result, VARTYPE vt, std::size_t count, SAFEARRAY** array) {
    *array = nullptr;
    if (result.vt != (VT_ARRAY | vt) || result.parray == nullptr ||
        result.parray->cElements != count) {
        return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_VARIANT) {
        const auto* items = static_cast<const VARIANT*>(result.parray->pvData);
        for (std::size_t i = 0; i < count; ++i) {
            if (items[i].vt != VT_BSTR) {
                return DISP_E_TYPEMISMATCH;
            }
        }
    }
    *array = result.parray;
    result.parray = nullptr;
    result.vt = VT_EMPTY;
    return S_OK;
}

void MoveTexts(SAFEARRAY& array, std::vector<CComBSTR>& texts) {
    texts.resize(array.cElements);
    auto* items = static_cast<VARIANT*>(array.pvData);
    for (ULONG i = 0; i < array.cElements; ++i) {
        texts[i].Attach(items[i].bstrVal);
        items[i].bstrVal = nullptr;
        items[i].vt = VT_EMPTY;
    }
}

}  // namespace visio_arrays
