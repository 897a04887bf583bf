// The ole32 and oleaut32 bridge of COM between processes (com_runtime_winapi.h): the only file of
// the Windows COM client that includes <windows.h>.

#include "platform/com/com_runtime_winapi.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

// Pointers and fields cross between the header's own types and the system's by plain casts and
// assignments, so a difference in size must stop the build here and not damage memory at run time.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes on both sides");
static_assert(sizeof(HRESULT) == sizeof(std::int32_t), "32-bit results on both sides");
static_assert(sizeof(DISPID) == sizeof(std::int32_t), "32-bit member ids on both sides");
static_assert(sizeof(VARIANT_BOOL) == sizeof(std::int16_t), "16-bit truth values on both sides");

namespace {

// The bridge's functions take identifiers as untyped pointers; each must point to a whole GUID, as
// nothing is checked here.
const GUID& Guid(const void* guid) {
    return *static_cast<const GUID*>(guid);
}

// A cast only: no copy is made and ownership stays where it was. The text must have been allocated
// as a BSTR, because VariantClear and SysFreeString rely on the length stored before its first
// character.
BSTR Text(char16_t* text) {
    return reinterpret_cast<BSTR>(text);
}

char16_t* Text(BSTR text) {
    return reinterpret_cast<char16_t*>(text);
}

// Borrow and Take share this list, so an array accepted in one direction is accepted in the other.
// Arrays of objects are not on it; objects can still travel inside an array of VT_VARIANT.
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
    // The element kind is what remains without the array bit: VT_ARRAY | VT_I4 is checked as
    // VT_I4.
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
                // VT_UNKNOWN uses the same slot because Take stores an IDispatch for both kinds,
                // and the members of the VARIANT's union share their storage.
                v->pdispVal = static_cast<IDispatch*>(value.object);
                break;
            default:
                return DISP_E_BADVARTYPE;
        }
    }
    // The kind is set last, so a refused value leaves v as VT_EMPTY and clearing it frees nothing.
    v->vt = value.vt;
    return S_OK;
}

// Moves what v holds into value, leaving v empty. Whole numbers of other widths and single
// precision numbers are widened to the kinds the platform has; other kinds answer
// DISP_E_BADVARTYPE (v is then cleared).
HRESULT Take(VARIANT* v, comwin::Value* value) {
    // value stays VT_EMPTY until the very end, so a caller that clears it after a failure frees
    // nothing twice.
    value->vt = VT_EMPTY;
    value->r8 = 0;
    switch (v->vt) {
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_INT:
            // Converted in place: a VT_UI1 of 200 becomes a VT_I4 of 200 and is then taken by the
            // VT_I4 case below. Kinds left out of this list, such as VT_UI4 or VT_I8, reach the
            // default case and are refused.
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
        // Only a one-dimensional array held by the VARIANT itself can be moved. One passed by
        // reference belongs to someone else, and clearing such a VARIANT leaves the array alone.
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
                // A null reference skips the query and is taken as a null object. An object
                // without IDispatch is refused.
                if (v->punkVal != nullptr &&
                    FAILED(v->punkVal->QueryInterface(IID_IDispatch,
                                                      reinterpret_cast<void**>(&dispatch)))) {
                    VariantClear(v);
                    return DISP_E_BADVARTYPE;
                }
                // The query added a reference for value, so the one v held is released here; value
                // ends up with exactly one. The kind stays VT_UNKNOWN although the pointer is now
                // an IDispatch.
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
    // v is marked empty without VariantClear, which would free the string, array or object that
    // value now owns.
    v->vt = VT_EMPTY;
    return S_OK;
}

// The thread's message filter: what to do with a refused call is the platform's decision.
class RetryFilter final : public IMessageFilter {
public:
    explicit RetryFilter(comwin::RetryDecision decide) : m_decide(decide) {}
    // No AddRef is needed on success: the count is a constant, and the filter's life is ruled by
    // RegisterMessageFilter and RevokeMessageFilter.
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
    // Never deletes. The constant answers keep COM's own AddRef and Release calls from having a
    // say in when the filter goes.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD rejectType) override {
        // The decision goes to COM unaltered: -1 gives the call up, 0 to 99 repeats it at once,
        // and 100 or more waits that many milliseconds before the next try.
        return static_cast<DWORD>(m_decide(elapsedMs, rejectType));
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
        // Keeps an outgoing call waiting for its answer when window messages arrive, with the
        // system's default handling of them.
        return PENDINGMSG_WAITDEFPROCESS;
    }

private:
    comwin::RetryDecision m_decide;
};

// Message filters belong to a thread, so each thread keeps its own. It is set only while the
// filter is registered.
thread_local RetryFilter* t_filter = nullptr;

}  // namespace

namespace comwin {

// Waits while dispatching the thread's messages, because calls into a single-threaded apartment
// arrive as messages and would otherwise stall. The rest of the time is worked out anew on each
// round: with 100 ms asked and a message after 30, the next wait is 70. A long dispatch can make
// the pause longer, and 0 returns without looking at the queue.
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
    // An earlier filter of this thread is unregistered and deleted first, as t_filter has room for
    // only one.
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
        // Deleted only after COM has been told to drop it, since COM could otherwise still call
        // into it.
        delete t_filter;
        t_filter = nullptr;
    }
}

std::int32_t Initialize(std::uint32_t coInit) {
    // A repeated initialisation answers S_FALSE, which is a success and needs an Uninitialize of
    // its own, so the result is passed on unchanged for the caller to count.
    return ::CoInitializeEx(nullptr, coInit);
}

void Uninitialize() {
    ::CoUninitialize();
}

// Asks for IDispatch directly. On success the caller owns the reference and gives it back with
// Release below.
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
    // The running object table hands out an IUnknown. The reference the caller gets is the one
    // from this query, so the first is released whatever the query answers.
    hr = unknown->QueryInterface(IID_IDispatch, dispatch);
    unknown->Release();
    return hr;
}

void Release(void* object) {
    static_cast<IUnknown*>(object)->Release();
}

// Tells only whether the object has the interface: the reference gained by asking is dropped at
// once, and the caller's own keeps the object alive.
std::int32_t QueryFor(void* object, const void* iid) {
    void* answered = nullptr;
    const HRESULT hr = static_cast<IUnknown*>(object)->QueryInterface(Guid(iid), &answered);
    if (SUCCEEDED(hr) && answered != nullptr) {
        static_cast<IUnknown*>(answered)->Release();
    }
    return hr;
}

std::int32_t MemberId(void* dispatch, const char16_t* name, std::int32_t* id) {
    auto* names = reinterpret_cast<LPOLESTR>(const_cast<char16_t*>(name));
    // Preset so that id receives DISPID_UNKNOWN when the lookup fails without writing one.
    DISPID found = DISPID_UNKNOWN;
    const HRESULT hr = static_cast<IDispatch*>(dispatch)->GetIDsOfNames(
        IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &found);
    *id = found;
    return hr;
}

// Calls a member of a system object with args in call order. The arguments are lent for the length
// of the call and still belong to the caller, so the VARIANTs built here are never cleared. What
// comes back in result and failure belongs to the caller.
std::int32_t Invoke(void* dispatch, std::int32_t id, std::uint16_t flags, const Value* args,
                    std::uint32_t count, Value* result, Failure* failure) {
    // DISPPARAMS holds the arguments last first.
    std::vector<VARIANT> reversed(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // With three arguments, args[0] goes to slot 2 and args[2] to slot 0. Returning early
        // leaks nothing, as the slots only borrow.
        const HRESULT hr = Borrow(args[i], &reversed[count - 1 - i]);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // A property write must name its value DISPID_PROPERTYPUT. Named arguments come first in
    // DISPPARAMS, and the value, last in args, has landed in slot 0, where the single name applies
    // to it.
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
        // A server may put off filling in the error's texts; they have to be fetched before they
        // are read.
        if (info.pfnDeferredFillIn != nullptr) {
            info.pfnDeferredFillIn(&info);
        }
        failure->code = info.wCode;
        failure->scode = info.scode;
        // The two strings move to failure and are the caller's to free. The help file has no place
        // there, so it is freed here.
        failure->source = Text(info.bstrSource);
        failure->description = Text(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    } else {
        // Freeing a null string does nothing, so this also holds when the server left the zeroed
        // info as it was.
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    if (result != nullptr) {
        if (SUCCEEDED(hr)) {
            // The call itself may have worked and yet have answered a kind the platform lacks; the
            // caller then sees a failure and an empty result.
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

// Frees what value owns by looking at it as a VARIANT and clearing that: a string is freed, an
// array destroyed, an object released. For a kind Borrow refuses, nothing is freed and value is
// only marked empty.
void ClearValue(Value* value) {
    VARIANT v;
    if (SUCCEEDED(Borrow(*value, &v))) {
        VariantClear(&v);
    }
    value->vt = VT_EMPTY;
}

// Null stands both for an element kind outside the list and for a failed allocation.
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
    // Only a vector has a single bound to report. On false the three outputs are untouched; on
    // true, a lower bound of 1 with a count of 3 means the indexes 1 to 3.
    if (SafeArrayGetDim(a) != 1 || FAILED(SafeArrayGetVartype(a, &kind))) {
        return false;
    }
    *vt = kind;
    *lowerBound = a->rgsabound[0].lLbound;
    *count = a->rgsabound[0].cElements;
    return true;
}

// The elements lie one after another in the layout of the array's kind: numbers, BSTR pointers or
// whole VARIANTs. The pointer is good only as long as the array lives.
void* ArrayData(Array* array) {
    return reinterpret_cast<SAFEARRAY*>(array)->pvData;
}

// Meant for an array of VT_VARIANT, whose elements are read as VARIANTs. i counts from the first
// element whatever the lower bound: in an array that starts at 1, i of 0 is the element with index
// 1.
std::int32_t PutArrayValue(Array* array, std::uint32_t i, const Value& value) {
    VARIANT v;
    const HRESULT hr = Borrow(value, &v);
    if (FAILED(hr)) {
        return hr;
    }
    auto* items = static_cast<VARIANT*>(ArrayData(array));
    // VariantCopy frees what the slot held and gives it a copy of its own, so value still belongs
    // to the caller.
    return VariantCopy(&items[i], &v);
}

std::int32_t TakeArrayValue(Array* array, std::uint32_t i, Value* value) {
    auto* items = static_cast<VARIANT*>(ArrayData(array));
    // Moves the element out and leaves its slot empty, so taking the same element a second time
    // gives VT_EMPTY. An element of a refused kind is cleared as well.
    return Take(&items[i], value);
}

std::int32_t CopyValue(const Value& value, Value* copy) {
    copy->vt = VT_EMPTY;
    VARIANT from;
    HRESULT hr = Borrow(value, &from);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT to;
    VariantInit(&to);
    // Makes the copy independent: strings and arrays are duplicated and objects gain a reference.
    // Take then moves it into copy, so both values must be cleared in the end.
    hr = VariantCopy(&to, &from);
    if (FAILED(hr)) {
        return hr;
    }
    return Take(&to, copy);
}

}  // namespace comwin

namespace {

// The system's objects Serve made, so that one handed back is known as this process's.
std::mutex g_servedLock;
// Holds bare addresses and no references, so being listed keeps nothing alive. The constructor of
// ServedDispatch adds an entry and its destructor removes it, both under g_servedLock.
std::set<IDispatch*> g_served;

// The reference count and QueryInterface of a system object of this process that answers one
// interface besides IUnknown. The last Release deletes it as the Derived it is.
template <class Derived, class Interface, const IID& kInterface>
class SystemObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == kInterface) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object, and m_references with it, may be gone
        // by the return.
        const ULONG left = --m_references;
        if (left == 0) {
            delete static_cast<Derived*>(this);
        }
        return left;
    }

protected:
    SystemObject() = default;
    ~SystemObject() = default;

    // A new reference, unless the last one has already gone (the object is being destroyed).
    bool AddRefIfLive() {
        // A plain increment could raise the count from 0 to 1 while the destructor already runs,
        // and hand out a dying object. Here a count of 1 becomes 2, while 0 ends the loop; when
        // another thread changes the count in between, the exchange fails, reloads it and the test
        // is made again.
        for (ULONG count = m_references; count != 0;) {
            if (m_references.compare_exchange_weak(count, count + 1)) {
                return true;
            }
        }
        return false;
    }

private:
    // Starts at 1: whoever creates the object owns that reference and must release it.
    std::atomic<ULONG> m_references{1};
};

// The system's IDispatch of an object of this process: GetIDsOfNames and Invoke over what the
// object answers, no type library.
class ServedDispatch final : public SystemObject<ServedDispatch, IDispatch, IID_IDispatch> {
    // The base's Release deletes the object through its private destructor, which keeps other code
    // from deleting it past the count.
    friend SystemObject<ServedDispatch, IDispatch, IID_IDispatch>;

public:
    explicit ServedDispatch(comwin::Served* served) : m_served(served) {
        m_served->AddRef();
        const std::lock_guard lock(g_servedLock);
        g_served.insert(this);
    }
    ServedDispatch(const ServedDispatch&) = delete;
    ServedDispatch& operator=(const ServedDispatch&) = delete;

    // The pointer is lent without a reference and lasts as long as this object does.
    comwin::Served* Served() const { return m_served; }
    using SystemObject::AddRefIfLive;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // Further interfaces the served object supports are answered with this same IDispatch, so
        // their members are still reached through Invoke. A null object is left to the base, which
        // answers E_POINTER.
        if (object != nullptr && iid != IID_IUnknown && iid != IID_IDispatch &&
            m_served->Supports(&iid)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return SystemObject::QueryInterface(iid, object);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        // With no type information to offer, callers have to find members through GetIDsOfNames.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) {
            *info = nullptr;
        }
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (iid != IID_NULL) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        if (names == nullptr || ids == nullptr || count == 0 || names[0] == nullptr) {
            return E_INVALIDARG;
        }
        // The member's id; its arguments have no names.
        std::int32_t id = DISPID_UNKNOWN;
        HRESULT hr = m_served->MemberId(reinterpret_cast<const char16_t*>(names[0]), &id);
        ids[0] = SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
        // Only names[0] is looked up. Any argument name after it makes the whole lookup fail: for
        // a known member with one argument name, ids receives the member's id and DISPID_UNKNOWN,
        // and the answer is DISP_E_UNKNOWNNAME.
        for (UINT i = 1; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* info, UINT* badArgument) override {
        if (iid != IID_NULL) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        // A caller without parameters is treated as one that passes an empty list, so the checks
        // below need no null test.
        if (params == nullptr) {
            params = &none;
        }
        // Only a property write's value has a name.
        const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // A call or a read may name no argument; a write may name one, and only as
        // DISPID_PROPERTYPUT. The next check makes that one name compulsory for a write.
        if (params->cNamedArgs > (isPut ? 1u : 0u) ||
            (params->cNamedArgs == 1 && (params->rgdispidNamedArgs == nullptr ||
                                         params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))) {
            return DISP_E_NONAMEDARGS;
        }
        if (isPut && params->cNamedArgs != 1) {
            return DISP_E_PARAMNOTFOUND;
        }
        const UINT count = params->cArgs;
        // Having no more names than arguments also keeps the unsigned count - named below from
        // wrapping round.
        if ((count != 0 && params->rgvarg == nullptr) || params->cNamedArgs > count) {
            return E_INVALIDARG;
        }
        // In call order: the positional arguments (last first in DISPPARAMS), then a write's value.
        const UINT named = params->cNamedArgs;
        std::vector<comwin::Value> args(count);
        // The entries of args own their contents, so they are cleared both when an argument is
        // refused and after the call.
        auto release = [&args] {
            for (comwin::Value& arg : args) {
                comwin::ClearValue(&arg);
            }
        };
        for (UINT i = 0; i < count; ++i) {
            // With three arguments of which one is named, i of 0, 1 and 2 reads slots 2, 1 and 0,
            // so the written value in slot 0 comes last.
            const UINT from = i < count - named ? count - 1 - i : 0;
            VARIANT copy;
            VariantInit(&copy);
            // Follows VT_BYREF and copies what it points to, as Take accepts no references. The
            // member works on a copy, so changes it makes do not reach the caller's variable.
            HRESULT hr = VariantCopyInd(&copy, &params->rgvarg[from]);
            if (SUCCEEDED(hr)) {
                hr = Take(&copy, &args[i]);
            }
            if (FAILED(hr)) {
                // The position is reported in the caller's own last-first order, hence from and
                // not i.
                if (badArgument != nullptr) {
                    *badArgument = from;
                }
                release();
                // The caller's VARIANT may be well formed and merely of a kind the platform has no
                // use for, which to the caller is a type mismatch.
                return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
            }
        }
        comwin::Value answer;
        comwin::Failure failure;
        HRESULT hr = m_served->Invoke(id, flags, args.data(), count,
                                      result != nullptr ? &answer : nullptr, &failure);
        release();
        if (hr == DISP_E_EXCEPTION) {
            if (info != nullptr) {
                *info = EXCEPINFO{};
                // The strings move to the caller, who frees them. Without an info to carry them
                // they are freed in the other branch.
                info->wCode = failure.code;
                info->scode = failure.scode;
                info->bstrSource = Text(failure.source);
                info->bstrDescription = Text(failure.description);
            } else {
                SysFreeString(Text(failure.source));
                SysFreeString(Text(failure.description));
            }
        }
        if (result != nullptr) {
            // Initialised and not cleared: result is taken as storage to be filled, and what it
            // held before is not freed.
            VariantInit(result);
            if (SUCCEEDED(hr)) {
                VARIANT v;
                hr = Borrow(answer, &v);
                if (SUCCEEDED(hr)) {
                    // The answer's contents move into the result.
                    *result = v;
                    // The bitwise copy made result the owner; marking answer empty keeps the same
                    // contents from being freed a second time.
                    answer.vt = VT_EMPTY;
                } else {
                    comwin::ClearValue(&answer);
                }
            }
        }
        return hr;
    }

private:
    ~ServedDispatch();

    comwin::Served* m_served;
};

// The system's class object of a class of this process.
class ServedFactory final : public SystemObject<ServedFactory, IClassFactory, IID_IClassFactory> {
    friend SystemObject<ServedFactory, IClassFactory, IID_IClassFactory>;

public:
    explicit ServedFactory(comwin::ServedClass* served) : m_served(served) { m_served->AddRef(); }
    ServedFactory(const ServedFactory&) = delete;
    ServedFactory& operator=(const ServedFactory&) = delete;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        void* dispatch = nullptr;
        // On success dispatch comes with a reference of its own. It is released after the query,
        // so an object that lacks iid goes away at once and one that has it lives on through the
        // caller's reference.
        HRESULT hr = m_served->CreateInstance(&dispatch);
        if (FAILED(hr)) {
            return hr;
        }
        hr = static_cast<IDispatch*>(dispatch)->QueryInterface(iid, object);
        static_cast<IDispatch*>(dispatch)->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // Any value other than FALSE counts as a lock.
        return m_served->LockServer(lock != FALSE);
    }

private:
    ~ServedFactory() { m_served->Release(); }

    comwin::ServedClass* m_served;
};

// The thread that serves calls (0 when none does), and a stop asked for.
std::atomic<DWORD> g_servingThread{0};
// Set after g_exitCode in StopServing, so a serving loop that sees the flag also finds the
// matching exit code.
std::atomic<bool> g_stopAsked{false};
std::atomic<int> g_exitCode{0};
// A private thread message that serves only to wake the loop in ServeCalls; the state itself is in
// the atomics above.
constexpr UINT kStopServing = WM_APP + 0x5e1;
// How long a server that was asked to stop waits for its clients to let go of its objects.
constexpr ULONGLONG kLetGoMs = 5000;

bool NothingServed() {
    const std::lock_guard lock(g_servedLock);
    return g_served.empty();
}

// Defined down here because it needs the serving state declared after the class. Whether this was
// the last served object is decided under the lock, together with the removal.
ServedDispatch::~ServedDispatch() {
    bool last = false;
    {
        const std::lock_guard lock(g_servedLock);
        g_served.erase(this);
        last = g_served.empty();
    }
    // Done outside the lock: the release may destroy the platform's object and others it holds,
    // and their destructors here would take the same non-recursive mutex.
    m_served->Release();
    // A server that was asked to stop ends when its clients have let go.
    if (const DWORD thread = g_servingThread; last && g_stopAsked && thread != 0) {
        PostThreadMessageW(thread, kStopServing, 0, 0);
    }
}

}  // namespace

namespace comwin {

void* Serve(Served* served) {
    // The new object starts with one reference, which is the caller's to release.
    return static_cast<IDispatch*>(new ServedDispatch(served));
}

// Answers the platform's object behind a dispatch that Serve made, or null for a foreign one. The
// address is only compared until it is found in the set, so the cast below is made on known
// objects alone. The caller must hold a reference to dispatch, and gets none to the answer.
Served* ServedBehind(void* dispatch) {
    auto* object = static_cast<IDispatch*>(dispatch);
    {
        const std::lock_guard lock(g_servedLock);
        if (g_served.count(object) == 0) {
            return nullptr;
        }
    }
    return static_cast<ServedDispatch*>(object)->Served();
}

void* ServedAgain(void* dispatch) {
    auto* object = static_cast<IDispatch*>(dispatch);
    // Held over both the lookup and the new reference. The destructor has to take this lock to
    // remove its entry, so an object still found in the set cannot have its memory freed in
    // between. One whose count has reached 0 answers null.
    const std::lock_guard lock(g_servedLock);
    return g_served.count(object) != 0 && static_cast<ServedDispatch*>(object)->AddRefIfLive()
               ? dispatch
               : nullptr;
}

std::int32_t RegisterClassObject(const void* clsid, ServedClass* served, std::uint32_t context,
                                 std::uint32_t flags, std::uint32_t* cookie) {
    // A wrapper is made for each registration. It keeps served alive until the last reference to
    // the wrapper is released.
    auto* factory = new ServedFactory(served);
    DWORD registered = 0;
    const HRESULT hr = ::CoRegisterClassObject(Guid(clsid), factory, context, flags, &registered);
    // The system holds its own reference while registered.
    factory->Release();
    *cookie = registered;
    return hr;
}

std::int32_t RevokeClassObject(std::uint32_t cookie) {
    return ::CoRevokeClassObject(cookie);
}

std::int32_t RegisterActive(void* dispatch, const void* clsid, std::uint32_t flags,
                            std::uint32_t* registration) {
    DWORD registered = 0;
    const HRESULT hr =
        ::RegisterActiveObject(static_cast<IUnknown*>(dispatch), Guid(clsid), flags, &registered);
    *registration = registered;
    return hr;
}

std::int32_t RevokeActive(std::uint32_t registration) {
    return ::RevokeActiveObject(registration, nullptr);
}

int ServeCalls() {
    MSG message;
    // The thread's message queue exists before the stop can be posted to it.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // Published only once the queue exists, since a message posted to a thread without one is
    // lost.
    g_servingThread = GetCurrentThreadId();
    ULONGLONG letGoBy = 0;
    int status = 0;
    for (bool serving = true; serving;) {
        DWORD waitMs = INFINITE;
        // Looked at before each wait, so a stop asked for before serving began is noticed on the
        // first pass.
        if (g_stopAsked) {
            // The answer to the call that asked for the stop is still to be sent, and its
            // clients still to let go of the objects: the thread serves on until they have, for
            // a bounded time.
            const ULONGLONG now = GetTickCount64();
            if (letGoBy == 0) {
                // Fixed when the stop is first seen, so traffic that keeps coming cannot extend
                // it. Seen at 10000, it gives 15000; a pass at 12000 then waits 3000 at most.
                letGoBy = now + kLetGoMs;
            }
            if (NothingServed() || now >= letGoBy) {
                status = g_exitCode;
                break;
            }
            waitMs = static_cast<DWORD>(letGoBy - now);
        }
        // MWMO_INPUTAVAILABLE makes the wait return for messages that are already queued but were
        // seen before, as the PeekMessageW above may have done; without it they could lie there
        // until new input came. A wait that runs out goes back to the top, where the time limit is
        // checked.
        if (MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
            WAIT_OBJECT_0) {
            continue;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT ends serving at once with its own status, without waiting for clients to let
            // go.
            if (message.message == WM_QUIT) {
                status = static_cast<int>(message.wParam);
                serving = false;
                break;
            }
            // The message has done its work by ending the wait. It belongs to no window, so there
            // is nothing to dispatch; the top of the loop reads the flag.
            if (message.hwnd == nullptr && message.message == kStopServing) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    g_servingThread = 0;
    // Cleared so that the thread can serve again later without stopping at once on the old
    // request.
    g_stopAsked = false;
    return status;
}

std::int32_t WaitForHandles(std::uint32_t timeoutMs, std::uint32_t count, void* const* handles,
                            std::uint32_t* index) {
    static_assert(sizeof(HANDLE) == sizeof(void*), "handles are pointers on both sides");
    DWORD signalled = 0;
    // With no flags, one signalled handle is enough. A timeout is answered as a failure code,
    // which the caller turns into S_FALSE; index is written in either case and means something
    // only on success.
    const HRESULT hr =
        ::CoWaitForMultipleHandles(0, timeoutMs, count, const_cast<LPHANDLE>(handles), &signalled);
    *index = signalled;
    return hr;
}

void StopServing(int exitCode) {
    g_exitCode = exitCode;
    g_stopAsked = true;
    // With no thread serving, nothing is posted and the flag stays set for the next ServeCalls.
    // Otherwise the message wakes a loop that may be waiting without limit, and it may be sent
    // from any thread.
    if (const DWORD thread = g_servingThread; thread != 0) {
        PostThreadMessageW(thread, kStopServing, 0, 0);
    }
}

}  // namespace comwin
