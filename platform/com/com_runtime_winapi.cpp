// The ole32 and oleaut32 bridge of COM between processes (com_runtime_winapi.h): the only file of
// the Windows COM client that includes <windows.h>.

#include "platform/com/com_runtime_winapi.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <vector>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes on both sides");
static_assert(sizeof(HRESULT) == sizeof(std::int32_t), "32-bit results on both sides");
static_assert(sizeof(DISPID) == sizeof(std::int32_t), "32-bit member ids on both sides");
static_assert(sizeof(VARIANT_BOOL) == sizeof(std::int16_t), "16-bit truth values on both sides");

namespace {

const GUID& Guid(const void* guid) {
    return *static_cast<const GUID*>(guid);
}

BSTR Text(char16_t* text) {
    return reinterpret_cast<BSTR>(text);
}

char16_t* Text(BSTR text) {
    return reinterpret_cast<char16_t*>(text);
}

bool ArrayElementKind(VARTYPE vt) {
    switch (vt) {
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_BOOL:
        case VT_BSTR:
        case VT_VARIANT:
            return true;
        default:
            return false;
    }
}

// The system's VARIANT that refers to what value holds (nothing is copied: the VARIANT is only
// read, and the value outlives it).
HRESULT Borrow(const comwin::Value& value, VARIANT* v) {
    VariantInit(v);
    if ((value.vt & VT_ARRAY) != 0) {
        if (!ArrayElementKind(static_cast<VARTYPE>(value.vt & ~VT_ARRAY))) {
            return DISP_E_BADVARTYPE;
        }
        v->parray = reinterpret_cast<SAFEARRAY*>(value.array);
    } else {
        switch (value.vt) {
            case VT_EMPTY:
            case VT_NULL:
                break;
            case VT_I2:
                v->iVal = value.i2;
                break;
            case VT_BOOL:
                v->boolVal = value.i2;
                break;
            case VT_I4:
                v->lVal = value.i4;
                break;
            case VT_ERROR:
                v->scode = value.i4;
                break;
            case VT_R8:
                v->dblVal = value.r8;
                break;
            case VT_BSTR:
                v->bstrVal = Text(value.text);
                break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                v->pdispVal = static_cast<IDispatch*>(value.object);
                break;
            default:
                return DISP_E_BADVARTYPE;
        }
    }
    v->vt = value.vt;
    return S_OK;
}

// Moves what v holds into value, leaving v empty. Whole numbers of other widths and single
// precision numbers are widened to the kinds the platform has; other kinds answer
// DISP_E_BADVARTYPE (v is then cleared).
HRESULT Take(VARIANT* v, comwin::Value* value) {
    value->vt = VT_EMPTY;
    value->r8 = 0;
    switch (v->vt) {
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_INT:
            if (FAILED(VariantChangeType(v, v, 0, VT_I4))) {
                VariantClear(v);
                return DISP_E_BADVARTYPE;
            }
            break;
        case VT_R4:
            if (FAILED(VariantChangeType(v, v, 0, VT_R8))) {
                VariantClear(v);
                return DISP_E_BADVARTYPE;
            }
            break;
        default:
            break;
    }
    if ((v->vt & VT_ARRAY) != 0) {
        const auto vt = static_cast<VARTYPE>(v->vt & ~VT_ARRAY);
        if ((v->vt & VT_BYREF) != 0 || !ArrayElementKind(vt) || v->parray == nullptr ||
            SafeArrayGetDim(v->parray) != 1) {
            VariantClear(v);
            return DISP_E_BADVARTYPE;
        }
        value->array = reinterpret_cast<comwin::Array*>(v->parray);
    } else {
        switch (v->vt) {
            case VT_EMPTY:
            case VT_NULL:
                break;
            case VT_I2:
                value->i2 = v->iVal;
                break;
            case VT_BOOL:
                value->i2 = v->boolVal;
                break;
            case VT_I4:
                value->i4 = v->lVal;
                break;
            case VT_ERROR:
                value->i4 = v->scode;
                break;
            case VT_R8:
                value->r8 = v->dblVal;
                break;
            case VT_BSTR:
                value->text = Text(v->bstrVal);
                break;
            case VT_DISPATCH:
                value->object = v->pdispVal;
                break;
            case VT_UNKNOWN: {
                // The platform reaches every object through IDispatch.
                IDispatch* dispatch = nullptr;
                if (v->punkVal != nullptr &&
                    FAILED(v->punkVal->QueryInterface(IID_IDispatch,
                                                      reinterpret_cast<void**>(&dispatch)))) {
                    VariantClear(v);
                    return DISP_E_BADVARTYPE;
                }
                if (v->punkVal != nullptr) {
                    v->punkVal->Release();
                }
                value->object = dispatch;
                break;
            }
            default:
                VariantClear(v);
                return DISP_E_BADVARTYPE;
        }
    }
    value->vt = v->vt;
    v->vt = VT_EMPTY;
    return S_OK;
}

// The thread's message filter: what to do with a refused call is the platform's decision.
class RetryFilter final : public IMessageFilter {
public:
    explicit RetryFilter(comwin::RetryDecision decide) : m_decide(decide) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *object = static_cast<IMessageFilter*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The filter lives as long as the thread's COM.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD rejectType) override {
        return static_cast<DWORD>(m_decide(elapsedMs, rejectType));
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
        return PENDINGMSG_WAITDEFPROCESS;
    }

private:
    comwin::RetryDecision m_decide;
};

thread_local RetryFilter* t_filter = nullptr;

}  // namespace

namespace comwin {

void Pause(std::uint32_t ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now),
                                      QS_ALLINPUT) == WAIT_OBJECT_0) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
}

std::int32_t RegisterMessageFilter(RetryDecision decide) {
    RevokeMessageFilter();
    t_filter = new RetryFilter(decide);
    const HRESULT hr = ::CoRegisterMessageFilter(t_filter, nullptr);
    if (FAILED(hr)) {
        delete t_filter;
        t_filter = nullptr;
    }
    return hr;
}

void RevokeMessageFilter() {
    if (t_filter != nullptr) {
        ::CoRegisterMessageFilter(nullptr, nullptr);
        delete t_filter;
        t_filter = nullptr;
    }
}

std::int32_t Initialize(std::uint32_t coInit) {
    return ::CoInitializeEx(nullptr, coInit);
}

void Uninitialize() {
    ::CoUninitialize();
}

std::int32_t CreateInstance(const void* clsid, std::uint32_t context, void** dispatch) {
    return ::CoCreateInstance(Guid(clsid), nullptr, context, IID_IDispatch, dispatch);
}

std::int32_t GetActive(const void* clsid, void** dispatch) {
    *dispatch = nullptr;
    IUnknown* unknown = nullptr;
    HRESULT hr = ::GetActiveObject(Guid(clsid), nullptr, &unknown);
    if (FAILED(hr)) {
        return hr;
    }
    hr = unknown->QueryInterface(IID_IDispatch, dispatch);
    unknown->Release();
    return hr;
}

void Release(void* object) {
    static_cast<IUnknown*>(object)->Release();
}

std::int32_t MemberId(void* dispatch, const char16_t* name, std::int32_t* id) {
    auto* names = reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(name));
    DISPID found = DISPID_UNKNOWN;
    const HRESULT hr = static_cast<IDispatch*>(dispatch)->GetIDsOfNames(
        IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &found);
    *id = found;
    return hr;
}

std::int32_t Invoke(void* dispatch, std::int32_t id, std::uint16_t flags, const Value* args,
                    std::uint32_t count, Value* result, Failure* failure) {
    // DISPPARAMS holds the arguments last first.
    std::vector<VARIANT> reversed(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = Borrow(args[i], &reversed[count - 1 - i]);
        if (FAILED(hr)) {
            return hr;
        }
    }
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, count, isPut ? 1u : 0u};
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO info{};
    UINT badArgument = 0;
    HRESULT hr = static_cast<IDispatch*>(dispatch)->Invoke(
        id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result != nullptr ? &answer : nullptr,
        &info, &badArgument);
    if (hr == DISP_E_EXCEPTION) {
        if (info.pfnDeferredFillIn != nullptr) {
            info.pfnDeferredFillIn(&info);
        }
        failure->code = info.wCode;
        failure->scode = info.scode;
        failure->source = Text(info.bstrSource);
        failure->description = Text(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    } else {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    if (result != nullptr) {
        if (SUCCEEDED(hr)) {
            const HRESULT taken = Take(&answer, result);
            if (FAILED(taken)) {
                hr = taken;
            }
        } else {
            VariantClear(&answer);
            result->vt = VT_EMPTY;
        }
    }
    return hr;
}

void ClearValue(Value* value) {
    VARIANT v;
    if (SUCCEEDED(Borrow(*value, &v))) {
        VariantClear(&v);
    }
    value->vt = VT_EMPTY;
}

Array* NewArray(std::uint16_t vt, std::int32_t lowerBound, std::uint32_t count) {
    if (!ArrayElementKind(vt)) {
        return nullptr;
    }
    return reinterpret_cast<Array*>(SafeArrayCreateVector(vt, lowerBound, count));
}

void FreeArray(Array* array) {
    SafeArrayDestroy(reinterpret_cast<SAFEARRAY*>(array));
}

bool ArrayShape(Array* array, std::uint16_t* vt, std::int32_t* lowerBound, std::uint32_t* count) {
    auto* a = reinterpret_cast<SAFEARRAY*>(array);
    VARTYPE kind = VT_EMPTY;
    if (SafeArrayGetDim(a) != 1 || FAILED(SafeArrayGetVartype(a, &kind))) {
        return false;
    }
    *vt = kind;
    *lowerBound = a->rgsabound[0].lLbound;
    *count = a->rgsabound[0].cElements;
    return true;
}

void* ArrayData(Array* array) {
    return reinterpret_cast<SAFEARRAY*>(array)->pvData;
}

std::int32_t PutArrayValue(Array* array, std::uint32_t i, const Value& value) {
    VARIANT v;
    const HRESULT hr = Borrow(value, &v);
    if (FAILED(hr)) {
        return hr;
    }
    auto* items = static_cast<VARIANT*>(ArrayData(array));
    return VariantCopy(&items[i], &v);
}

std::int32_t TakeArrayValue(Array* array, std::uint32_t i, Value* value) {
    auto* items = static_cast<VARIANT*>(ArrayData(array));
    return Take(&items[i], value);
}

}  // namespace comwin
