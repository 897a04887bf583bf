// The Windows form of guid.cpp: the text forms of GUIDs and the class of a programmatic
// identifier are ole32's, with the platform's guarantees on top (guid.h): a null or short buffer
// gets no text, a refused text or identifier leaves the result zero, and IIDFromString refuses
// with E_INVALIDARG.

#include "platform/com/guid.h"
#include "platform/com/ole_winapi.h"

static_assert(sizeof(GUID) == 16, "the system's layout");

namespace {

constexpr int kGuidChars = 39;  // braces and zero included

HRESULT ZeroUnlessDone(HRESULT hr, GUID* result) {
    if (FAILED(hr)) {
        *result = GUID{};
    }
    return hr;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
    if (buffer == nullptr || cchMax < kGuidChars) {
        return 0;
    }
    return ole::StringFromGuid(&guid, buffer, cchMax);
}

HRESULT IIDFromString(LPCOLESTR text, IID* result) {
    if (result == nullptr) {
        return E_INVALIDARG;
    }
    if (text == nullptr) {
        *result = IID{};
        return E_INVALIDARG;
    }
    // Every refusal is E_INVALIDARG, as the platform answers (Wine's ole32 has CO_E_IIDSTRING
    // for some).
    return FAILED(ZeroUnlessDone(ole::IidFromString(text, result), result)) ? E_INVALIDARG : S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* result) {
    if (result == nullptr) {
        return E_INVALIDARG;
    }
    if (text == nullptr) {
        *result = CLSID{};
        return CO_E_CLASSSTRING;
    }
    return ZeroUnlessDone(ole::ClsidFromString(text, result), result);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID result) {
    if (progId == nullptr || result == nullptr) {
        return E_INVALIDARG;
    }
    return ZeroUnlessDone(ole::ClsidFromProgId(progId, result), result);
}
