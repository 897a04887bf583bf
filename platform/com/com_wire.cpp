#include "platform/com/com_wire.h"

#include <cerrno>
#include <cstring>

#include "platform/com/guid.h"

namespace com_internal {

namespace {

// Deep enough for arrays of variants holding arrays; the bus limits nesting to 64 containers
// and each level here takes four.
constexpr int kMaxDepth = 8;

// An array of variants, and the arrays whose elements travel as they are: numbers as one block
// of the bus type, texts as arrays of UTF-16 code units.
constexpr const char* kArrayType = "ia(qv)";

struct PackedArray {
    VARTYPE vt;
    char busType;         // of one element
    const char* content;  // of the struct
    const char* type;     // the struct's type, as a variant holds it
    std::size_t size;     // of one element in memory
};

constexpr PackedArray kPackedArrays[] = {
    {VT_I2, 'n', "ian", "(ian)", sizeof(std::int16_t)},
    {VT_I4, 'i', "iai", "(iai)", sizeof(LONG)},
    {VT_R8, 'd', "iad", "(iad)", sizeof(double)},
    {VT_BSTR, 'q', "iaaq", "(iaaq)", sizeof(BSTR)},
};
static_assert(sizeof(LONG) == sizeof(std::int32_t));

// How an array of elements of type vt travels when not as variants; null otherwise.
const PackedArray* PackedArrayOf(VARTYPE vt) {
    for (const PackedArray& p : kPackedArrays) {
        if (p.vt == vt) {
            return &p;
        }
    }
    return nullptr;
}

// A VARIANT that shows one element of an array without owning it.
VARIANT ElementView(const SAFEARRAY& array, ULONG i) {
    VARIANT v;
    VariantInit(&v);
    const auto* data = static_cast<const unsigned char*>(array.pvData);
    switch (array.vt) {
        case VT_I2:
            v.vt = VT_I2;
            std::memcpy(&v.iVal, data + i * sizeof(std::int16_t), sizeof(std::int16_t));
            break;
        case VT_BOOL:
            v.vt = VT_BOOL;
            std::memcpy(&v.boolVal, data + i * sizeof(VARIANT_BOOL), sizeof(VARIANT_BOOL));
            break;
        case VT_I4:
            v.vt = VT_I4;
            std::memcpy(&v.lVal, data + i * sizeof(LONG), sizeof(LONG));
            break;
        case VT_R8:
            v.vt = VT_R8;
            std::memcpy(&v.dblVal, data + i * sizeof(double), sizeof(double));
            break;
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_UNKNOWN:
            v.vt = array.vt;
            std::memcpy(&v.bstrVal, data + i * sizeof(void*), sizeof(void*));
            break;
        case VT_VARIANT:
            std::memcpy(&v, data + i * sizeof(VARIANT), sizeof(VARIANT));
            break;
        default:
            break;
    }
    return v;
}

// Moves the value of element (of the array's element type) into slot i.
bool PlaceElement(SAFEARRAY& array, ULONG i, VARIANT& element) {
    auto* data = static_cast<unsigned char*>(array.pvData);
    if (array.vt == VT_VARIANT) {
        std::memcpy(data + i * sizeof(VARIANT), &element, sizeof(VARIANT));
        VariantInit(&element);
        return true;
    }
    if (element.vt != array.vt) {
        return false;
    }
    switch (array.vt) {
        case VT_I2:
            std::memcpy(data + i * sizeof(std::int16_t), &element.iVal, sizeof(std::int16_t));
            break;
        case VT_BOOL:
            std::memcpy(data + i * sizeof(VARIANT_BOOL), &element.boolVal, sizeof(VARIANT_BOOL));
            break;
        case VT_I4:
            std::memcpy(data + i * sizeof(LONG), &element.lVal, sizeof(LONG));
            break;
        case VT_R8:
            std::memcpy(data + i * sizeof(double), &element.dblVal, sizeof(double));
            break;
        default:  // texts and references
            std::memcpy(data + i * sizeof(void*), &element.bstrVal, sizeof(void*));
            break;
    }
    VariantInit(&element);  // the array owns the value now
    return true;
}

HRESULT AppendAt(sd_bus_message* m, const VARIANT& v, RefMarshaller& refs, int depth);
HRESULT ReadAt(sd_bus_message* m, VARIANT& v, RefMarshaller& refs, int depth);

HRESULT AppendPackedArray(sd_bus_message* m, const SAFEARRAY& array, const PackedArray& packed) {
    int r = sd_bus_message_open_container(m, 'r', packed.content);
    if (r >= 0) {
        r = sd_bus_message_append_basic(m, 'i', &array.lLbound);
    }
    HRESULT hr = S_OK;
    if (r >= 0 && packed.vt != VT_BSTR) {
        r = sd_bus_message_append_array(m, packed.busType, array.pvData,
                                        array.cElements * packed.size);
    } else if (r >= 0) {
        r = sd_bus_message_open_container(m, 'a', "aq");
        const auto* texts = static_cast<const BSTR*>(array.pvData);
        for (ULONG i = 0; r >= 0 && SUCCEEDED(hr) && i < array.cElements; ++i) {
            hr = AppendText(m, std::u16string_view(texts[i] == nullptr ? u"" : texts[i],
                                                   SysStringLen(texts[i])));
        }
        if (r >= 0 && SUCCEEDED(hr)) {
            r = sd_bus_message_close_container(m);
        }
    }
    if (r >= 0 && SUCCEEDED(hr)) {
        r = sd_bus_message_close_container(m);
    }
    return r < 0 ? FromErrno(r) : hr;
}

HRESULT AppendArray(sd_bus_message* m, const SAFEARRAY* array, RefMarshaller& refs, int depth) {
    if (array == nullptr) {
        return DISP_E_BADVARTYPE;
    }
    if (const PackedArray* packed = PackedArrayOf(array->vt)) {
        return AppendPackedArray(m, *array, *packed);
    }
    int r = sd_bus_message_open_container(m, 'r', kArrayType);
    if (r >= 0) {
        r = sd_bus_message_append_basic(m, 'i', &array->lLbound);
    }
    if (r >= 0) {
        r = sd_bus_message_open_container(m, 'a', "(qv)");
    }
    if (r < 0) {
        return FromErrno(r);
    }
    for (ULONG i = 0; i < array->cElements; ++i) {
        const VARIANT element = ElementView(*array, i);
        const HRESULT hr = AppendAt(m, element, refs, depth + 1);
        if (FAILED(hr)) {
            return hr;
        }
    }
    r = sd_bus_message_close_container(m);
    if (r >= 0) {
        r = sd_bus_message_close_container(m);
    }
    return r < 0 ? FromErrno(r) : S_OK;
}

const char* ContentType(VARTYPE vt) {
    if ((vt & VT_ARRAY) != 0) {
        const PackedArray* packed = PackedArrayOf(static_cast<VARTYPE>(vt & ~VT_ARRAY));
        return packed != nullptr ? packed->type : "(ia(qv))";
    }
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            return "y";
        case VT_I2:
            return "n";
        case VT_I4:
        case VT_ERROR:
            return "i";
        case VT_R8:
            return "d";
        case VT_BOOL:
            return "b";
        case VT_BSTR:
            return "aq";
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return "(soasb)";
        default:
            return nullptr;
    }
}

HRESULT AppendAt(sd_bus_message* m, const VARIANT& v, RefMarshaller& refs, int depth) {
    const char* content = ContentType(v.vt);
    if (content == nullptr || depth > kMaxDepth) {
        return DISP_E_BADVARTYPE;
    }
    int r = sd_bus_message_open_container(m, 'r', "qv");
    if (r >= 0) {
        r = sd_bus_message_append_basic(m, 'q', &v.vt);
    }
    if (r >= 0) {
        r = sd_bus_message_open_container(m, 'v', content);
    }
    if (r < 0) {
        return FromErrno(r);
    }
    HRESULT hr = S_OK;
    if ((v.vt & VT_ARRAY) != 0) {
        hr = AppendArray(m, v.parray, refs, depth);
    } else {
        switch (v.vt) {
            case VT_EMPTY:
            case VT_NULL: {
                const std::uint8_t zero = 0;
                r = sd_bus_message_append_basic(m, 'y', &zero);
                break;
            }
            case VT_I2:
                r = sd_bus_message_append_basic(m, 'n', &v.iVal);
                break;
            case VT_I4:
                r = sd_bus_message_append_basic(m, 'i', &v.lVal);
                break;
            case VT_ERROR:
                r = sd_bus_message_append_basic(m, 'i', &v.scode);
                break;
            case VT_R8:
                r = sd_bus_message_append_basic(m, 'd', &v.dblVal);
                break;
            case VT_BOOL: {
                const int b = v.boolVal != 0 ? 1 : 0;
                r = sd_bus_message_append_basic(m, 'b', &b);
                break;
            }
            case VT_BSTR:
                hr = AppendText(m, std::u16string_view(v.bstrVal == nullptr ? u"" : v.bstrVal,
                                                       SysStringLen(v.bstrVal)));
                break;
            default: {  // VT_DISPATCH, VT_UNKNOWN
                WireRef ref;
                hr = refs.Marshal(v.punkVal, ref);
                if (SUCCEEDED(hr)) {
                    hr = AppendRef(m, ref);
                }
                break;
            }
        }
    }
    if (r < 0) {
        return FromErrno(r);
    }
    if (FAILED(hr)) {
        return hr;
    }
    r = sd_bus_message_close_container(m);
    if (r >= 0) {
        r = sd_bus_message_close_container(m);
    }
    return r < 0 ? FromErrno(r) : S_OK;
}

std::size_t WireBytesAt(const VARIANT& v, int depth) {
    // The struct, its type and the variant's signature, each aligned to 8 at most.
    constexpr std::size_t kVariantRoom = 32;
    if (depth > kMaxDepth) {
        return kVariantRoom;
    }
    if ((v.vt & VT_ARRAY) != 0) {
        const SAFEARRAY* array = v.parray;
        std::size_t bytes = kVariantRoom + 16;
        if (array == nullptr || array->pvData == nullptr) {
            return bytes;
        }
        const VARTYPE element = static_cast<VARTYPE>(v.vt & ~VT_ARRAY);
        if (element == VT_BSTR) {
            const auto* texts = static_cast<const BSTR*>(array->pvData);
            for (ULONG i = 0; i < array->cElements; ++i) {
                bytes += WireBytes(std::u16string_view(texts[i] == nullptr ? u"" : texts[i],
                                                       SysStringLen(texts[i])));
            }
        } else if (const PackedArray* packed = PackedArrayOf(element)) {
            bytes += array->cElements * packed->size;
        } else {
            for (ULONG i = 0; i < array->cElements; ++i) {
                bytes += WireBytesAt(ElementView(*array, i), depth + 1);
            }
        }
        return bytes;
    }
    switch (v.vt) {
        case VT_BSTR:
            return kVariantRoom +
                   WireBytes(std::u16string_view(v.bstrVal == nullptr ? u"" : v.bstrVal,
                                                 SysStringLen(v.bstrVal)));
        case VT_DISPATCH:
        case VT_UNKNOWN:
            // Owner, path and a few interfaces.
            return kVariantRoom + 512;
        default:
            return kVariantRoom + 8;
    }
}

HRESULT ReadPackedArray(sd_bus_message* m, const PackedArray& packed, VARIANT& v) {
    std::int32_t lower = 0;
    int r = sd_bus_message_enter_container(m, 'r', packed.content);
    if (r > 0) {
        r = sd_bus_message_read_basic(m, 'i', &lower);
    }
    if (r <= 0) {
        return E_UNEXPECTED;
    }
    SAFEARRAY* array = nullptr;
    HRESULT hr = S_OK;
    if (packed.vt != VT_BSTR) {
        const void* data = nullptr;
        std::size_t size = 0;
        if (sd_bus_message_read_array(m, packed.busType, &data, &size) < 0 ||
            size % packed.size != 0) {
            return E_UNEXPECTED;
        }
        array = SafeArrayCreateVector(packed.vt, lower, static_cast<ULONG>(size / packed.size));
        if (array == nullptr) {
            return E_OUTOFMEMORY;
        }
        if (size != 0) {
            std::memcpy(array->pvData, data, size);
        }
    } else {
        if (sd_bus_message_enter_container(m, 'a', "aq") <= 0) {
            return E_UNEXPECTED;
        }
        std::vector<BSTR> texts;
        while (SUCCEEDED(hr) && (r = sd_bus_message_at_end(m, 0)) == 0) {
            BSTR text = nullptr;
            hr = ReadText(m, &text);
            if (SUCCEEDED(hr)) {
                texts.push_back(text);
            }
        }
        if (SUCCEEDED(hr) && (r < 0 || sd_bus_message_exit_container(m) < 0)) {
            hr = E_UNEXPECTED;
        }
        if (SUCCEEDED(hr)) {
            array = SafeArrayCreateVector(VT_BSTR, lower, static_cast<ULONG>(texts.size()));
            hr = array == nullptr ? E_OUTOFMEMORY : S_OK;
        }
        if (SUCCEEDED(hr)) {
            if (!texts.empty()) {
                std::memcpy(array->pvData, texts.data(), texts.size() * sizeof(BSTR));
            }
        } else {
            for (BSTR text : texts) {
                SysFreeString(text);
            }
            return hr;
        }
    }
    if (sd_bus_message_exit_container(m) < 0) {
        SafeArrayDestroy(array);
        return E_UNEXPECTED;
    }
    v.vt = static_cast<VARTYPE>(VT_ARRAY | packed.vt);
    v.parray = array;
    return S_OK;
}

HRESULT ReadArray(sd_bus_message* m, VARTYPE elementType, VARIANT& v, RefMarshaller& refs,
                  int depth) {
    if (const PackedArray* packed = PackedArrayOf(elementType)) {
        return ReadPackedArray(m, *packed, v);
    }
    std::int32_t lower = 0;
    int r = sd_bus_message_enter_container(m, 'r', kArrayType);
    if (r > 0) {
        r = sd_bus_message_read_basic(m, 'i', &lower);
    }
    if (r > 0) {
        r = sd_bus_message_enter_container(m, 'a', "(qv)");
    }
    if (r <= 0) {
        return E_UNEXPECTED;
    }
    std::vector<VARIANT> elements;
    HRESULT hr = S_OK;
    while ((r = sd_bus_message_at_end(m, 0)) == 0) {
        VARIANT element;
        VariantInit(&element);
        hr = ReadAt(m, element, refs, depth + 1);
        if (FAILED(hr)) {
            break;
        }
        elements.push_back(element);
    }
    SAFEARRAY* array = nullptr;
    if (SUCCEEDED(hr) && r < 0) {
        hr = E_UNEXPECTED;
    }
    if (SUCCEEDED(hr)) {
        array = SafeArrayCreateVector(elementType, lower, static_cast<ULONG>(elements.size()));
        hr = array == nullptr ? DISP_E_BADVARTYPE : S_OK;
    }
    for (std::size_t i = 0; SUCCEEDED(hr) && i < elements.size(); ++i) {
        if (!PlaceElement(*array, static_cast<ULONG>(i), elements[i])) {
            hr = E_UNEXPECTED;
        }
    }
    for (VARIANT& e : elements) {
        VariantClear(&e);
    }
    if (SUCCEEDED(hr) &&
        (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0)) {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    v.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    v.parray = array;
    return S_OK;
}

HRESULT ReadAt(sd_bus_message* m, VARIANT& v, RefMarshaller& refs, int depth) {
    VariantInit(&v);
    if (depth > kMaxDepth) {
        return DISP_E_BADVARTYPE;
    }
    VARTYPE vt = VT_EMPTY;
    int r = sd_bus_message_enter_container(m, 'r', "qv");
    if (r > 0) {
        r = sd_bus_message_read_basic(m, 'q', &vt);
    }
    if (r <= 0) {
        return E_UNEXPECTED;
    }
    const char* content = ContentType(vt);
    if (content == nullptr || sd_bus_message_enter_container(m, 'v', content) <= 0) {
        return content == nullptr ? DISP_E_BADVARTYPE : E_UNEXPECTED;
    }
    HRESULT hr = S_OK;
    VARIANT out;
    VariantInit(&out);
    if ((vt & VT_ARRAY) != 0) {
        hr = ReadArray(m, static_cast<VARTYPE>(vt & ~VT_ARRAY), out, refs, depth);
    } else {
        out.vt = vt;
        switch (vt) {
            case VT_EMPTY:
            case VT_NULL: {
                std::uint8_t zero = 0;
                r = sd_bus_message_read_basic(m, 'y', &zero);
                break;
            }
            case VT_I2:
                r = sd_bus_message_read_basic(m, 'n', &out.iVal);
                break;
            case VT_I4:
                r = sd_bus_message_read_basic(m, 'i', &out.lVal);
                break;
            case VT_ERROR:
                r = sd_bus_message_read_basic(m, 'i', &out.scode);
                break;
            case VT_R8:
                r = sd_bus_message_read_basic(m, 'd', &out.dblVal);
                break;
            case VT_BOOL: {
                int b = 0;
                r = sd_bus_message_read_basic(m, 'b', &b);
                out.boolVal = b != 0 ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            }
            case VT_BSTR:
                out.bstrVal = nullptr;
                hr = ReadText(m, &out.bstrVal);
                break;
            default: {  // VT_DISPATCH, VT_UNKNOWN
                WireRef ref;
                out.punkVal = nullptr;
                hr = ReadRef(m, ref);
                if (SUCCEEDED(hr)) {
                    hr = refs.Unmarshal(ref, &out.punkVal);
                }
                break;
            }
        }
        if (r <= 0 && SUCCEEDED(hr)) {
            hr = E_UNEXPECTED;
        }
    }
    if (SUCCEEDED(hr) &&
        (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0)) {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
        VariantClear(&out);
        return hr;
    }
    v = out;
    return S_OK;
}

}  // namespace

std::size_t WireBytes(const VARIANT& value) {
    return WireBytesAt(value, 0);
}

std::size_t WireBytes(std::u16string_view text) {
    return 8 + text.size() * sizeof(char16_t);
}

HRESULT CheckWireBytes(std::size_t bytes) {
    return bytes <= kMaxMessageBytes - kMessageHeaderRoom ? S_OK : DISP_E_OVERFLOW;
}

HRESULT AppendVariant(sd_bus_message* m, const VARIANT& value, RefMarshaller& refs) {
    return AppendAt(m, value, refs, 0);
}

HRESULT ReadVariant(sd_bus_message* m, VARIANT& value, RefMarshaller& refs) {
    return ReadAt(m, value, refs, 0);
}

}  // namespace com_internal
