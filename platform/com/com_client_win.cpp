// The platform's IDispatch over the system's (com_client_win.h).

#include "platform/com/com_client_win.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/busy_server.h"
#include "platform/com/com_runtime_winapi.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/variant.h"

namespace com_client {

namespace {

class WindowsObject;

// The wrappers of this thread, which let their objects go when its COM ends: a list through the
// wrappers themselves, so that nothing of it is destroyed before a wrapper kept in a static
// object is.
thread_local WindowsObject* t_firstWrapper = nullptr;

// The member of the call this thread is making (null when it makes none), for what the message
// filter says.
thread_local LPCOLESTR t_member = nullptr;

// The retries of the call this thread is making (each call starts afresh).
struct BusyCall {
    std::uint32_t deadlineMs = 0;
    std::uint32_t pauseMs = 0;
};
thread_local BusyCall t_busy;

constexpr std::uint32_t kServerCallRetryLater = 2;

// The system's codes for a server that has gone away.
constexpr HRESULT RPC_S_SERVER_UNAVAILABLE_HR = MakeHResult(0x800706BA);
constexpr HRESULT RPC_S_CALL_FAILED_HR = MakeHResult(0x800706BE);
constexpr HRESULT RPC_S_CALL_FAILED_DNE_HR = MakeHResult(0x800706BF);
constexpr HRESULT RPC_E_SERVER_DIED_HR = MakeHResult(0x80010007);
constexpr HRESULT RPC_E_SERVER_DIED_DNE_HR = MakeHResult(0x80010012);
constexpr HRESULT CO_E_OBJNOTCONNECTED_HR = MakeHResult(0x800401FD);

HRESULT PlatformAnswer(HRESULT hr) {
    switch (hr) {
        case DISP_E_UNKNOWNNAME:
            return DISP_E_MEMBERNOTFOUND;
        case RPC_S_SERVER_UNAVAILABLE_HR:
        case RPC_S_CALL_FAILED_HR:
        case RPC_S_CALL_FAILED_DNE_HR:
        case RPC_E_SERVER_DIED_HR:
        case RPC_E_SERVER_DIED_DNE_HR:
        case CO_E_OBJNOTCONNECTED_HR:
            return RPC_E_DISCONNECTED;
        default:
            return hr;
    }
}

std::size_t NumberSize(VARTYPE vt) {
    switch (vt) {
        case VT_I2:
        case VT_BOOL:
            return sizeof(std::int16_t);
        case VT_I4:
            return sizeof(std::int32_t);
        case VT_R8:
            return sizeof(double);
        default:
            return 0;
    }
}

// The arrays and the served objects made for one call's arguments, let go of when the call is
// done (the system holds its own references to the objects it keeps).
class CallArrays {
public:
    CallArrays() = default;
    CallArrays(const CallArrays&) = delete;
    CallArrays& operator=(const CallArrays&) = delete;
    ~CallArrays() {
        for (comwin::Array* array : m_arrays) {
            comwin::FreeArray(array);
        }
        for (void* object : m_objects) {
            comwin::Release(object);
        }
    }
    void Keep(comwin::Array* array) { m_arrays.push_back(array); }
    void Keep(void* object) { m_objects.push_back(object); }

private:
    std::vector<comwin::Array*> m_arrays;
    std::vector<void*> m_objects;
};

HRESULT ToValue(const VARIANT& v, comwin::Value& value, CallArrays& arrays);
// The platform's object for the system's object, whose reference it takes over: this process's
// own object again when the system's is one it serves, else a wrapper.
IDispatch* Unwrap(void* dispatch);

// The system's array with copies of the platform array's elements.
HRESULT ToArray(const SAFEARRAY* array, comwin::Value& value, CallArrays& arrays) {
    if (array == nullptr) {
        return E_INVALIDARG;
    }
    comwin::Array* made = comwin::NewArray(array->vt, array->lLbound, array->cElements);
    if (made == nullptr) {
        return array->vt == VT_I2 || array->vt == VT_I4 || array->vt == VT_R8 ||
                       array->vt == VT_BOOL || array->vt == VT_BSTR || array->vt == VT_VARIANT
                   ? E_OUTOFMEMORY
                   : DISP_E_BADVARTYPE;
    }
    arrays.Keep(made);
    if (const std::size_t size = NumberSize(array->vt); size != 0) {
        if (array->cElements != 0) {
            std::memcpy(comwin::ArrayData(made), array->pvData, size * array->cElements);
        }
    } else if (array->vt == VT_BSTR) {
        const auto* from = static_cast<const BSTR*>(array->pvData);
        auto* to = static_cast<BSTR*>(comwin::ArrayData(made));
        for (ULONG i = 0; i < array->cElements; ++i) {
            if (from[i] != nullptr) {
                to[i] = SysAllocStringLen(from[i], SysStringLen(from[i]));
                if (to[i] == nullptr) {
                    return E_OUTOFMEMORY;
                }
            }
        }
    } else {
        const auto* from = static_cast<const VARIANT*>(array->pvData);
        for (ULONG i = 0; i < array->cElements; ++i) {
            comwin::Value element;
            HRESULT hr = ToValue(from[i], element, arrays);
            if (SUCCEEDED(hr)) {
                hr = comwin::PutArrayValue(made, i, element);
            }
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    value.vt = static_cast<std::uint16_t>(VT_ARRAY | array->vt);
    value.array = made;
    return S_OK;
}

class WindowsObject final : public IDispatch {
public:
    explicit WindowsObject(void* dispatch) : m_dispatch(dispatch), m_next(t_firstWrapper) {
        if (m_next != nullptr) {
            m_next->m_previous = this;
        }
        t_firstWrapper = this;
    }
    WindowsObject(const WindowsObject&) = delete;
    WindowsObject& operator=(const WindowsObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // The platform reaches every object through IDispatch: an interface the system's object
        // answers is answered with the wrapper itself (asked of the object once).
        bool answers =
            iid == IID_IUnknown || iid == IID_IDispatch ||
            std::find(m_interfaces.begin(), m_interfaces.end(), iid) != m_interfaces.end();
        if (!answers) {
            if (m_dispatch == nullptr) {
                return RPC_E_DISCONNECTED;
            }
            const HRESULT hr = comwin::QueryFor(m_dispatch, &iid);
            if (FAILED(hr)) {
                return PlatformAnswer(hr);
            }
            m_interfaces.push_back(iid);
        }
        AddRef();
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount, VARIANT* result,
                   EXCEPINFO* excepInfo) override {
        if (result != nullptr) {
            VariantInit(result);
        }
        if (name == nullptr || (args == nullptr && argCount != 0)) {
            return E_INVALIDARG;
        }
        if (m_dispatch == nullptr) {
            return RPC_E_DISCONNECTED;
        }
        std::int32_t id = 0;
        HRESULT hr = MemberId(name, id);
        if (FAILED(hr)) {
            return PlatformAnswer(hr);
        }
        CallArrays arrays;
        std::vector<comwin::Value> values(argCount);
        for (UINT i = 0; i < argCount; ++i) {
            hr = ToValue(args[i], values[i], arrays);
            if (FAILED(hr)) {
                return hr;
            }
        }
        comwin::Value answer;
        comwin::Failure failure;
        // What the message filter knows of the call, for as long as it is made.
        struct CallInProgress {
            LPCOLESTR member;
            BusyCall busy;
            ~CallInProgress() {
                t_member = member;
                t_busy = busy;
            }
        } outer{std::exchange(t_member, name), std::exchange(t_busy, BusyCall{})};
        const auto sent = std::chrono::steady_clock::now();
        for (;;) {
            hr = comwin::Invoke(m_dispatch, id, flags, values.data(), argCount,
                                result != nullptr ? &answer : nullptr, &failure);
            if (hr != RPC_E_SERVERCALL_RETRYLATER) {
                break;
            }
            // A served object that is busy answers so itself: the same rules as the system's
            // refusals.
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - sent);
            const std::int32_t pause =
                RetryBusyCall(static_cast<std::uint32_t>(elapsed.count()), kServerCallRetryLater);
            if (pause < 0) {
                return RPC_E_CALL_REJECTED;
            }
            comwin::Pause(static_cast<std::uint32_t>(pause));
        }
        if (hr == DISP_E_EXCEPTION && excepInfo != nullptr) {
            ClearExcepInfo(*excepInfo);
            excepInfo->wCode = failure.code;
            excepInfo->scode = failure.scode;
            excepInfo->bstrSource = failure.source;
            excepInfo->bstrDescription = failure.description;
        } else {
            SysFreeString(failure.source);
            SysFreeString(failure.description);
        }
        if (SUCCEEDED(hr) && result != nullptr) {
            hr = FromValue(answer, *result);
        }
        return PlatformAnswer(hr);
    }

    WindowsObject* Next() const { return m_next; }

    // The system's object of a wrapper (null when it has let go of it).
    void* Object() const { return m_dispatch; }

    void Disconnect() {
        if (m_dispatch != nullptr) {
            comwin::Release(m_dispatch);
            m_dispatch = nullptr;
        }
        m_ids.clear();
    }

    // Moves what value holds into v (v is empty first). On a failure value is freed.
    static HRESULT FromValue(comwin::Value& value, VARIANT& v);

private:
    ~WindowsObject() {
        (m_previous != nullptr ? m_previous->m_next : t_firstWrapper) = m_next;
        if (m_next != nullptr) {
            m_next->m_previous = m_previous;
        }
        Disconnect();
    }

    HRESULT MemberId(LPCOLESTR name, std::int32_t& id) {
        std::u16string key(name);
        if (auto it = m_ids.find(key); it != m_ids.end()) {
            id = it->second;
            return S_OK;
        }
        const HRESULT hr = comwin::MemberId(m_dispatch, name, &id);
        if (SUCCEEDED(hr)) {
            m_ids.emplace(std::move(key), id);
        }
        return hr;
    }

    void* m_dispatch;
    WindowsObject* m_previous = nullptr;
    WindowsObject* m_next;
    ULONG m_references = 1;
    std::unordered_map<std::u16string, std::int32_t> m_ids;
    // The other interfaces the object has answered.
    std::vector<IID> m_interfaces;
};

HRESULT ToValue(const VARIANT& v, comwin::Value& value, CallArrays& arrays) {
    if ((v.vt & VT_ARRAY) != 0) {
        if (v.parray == nullptr || v.parray->vt != (v.vt & ~VT_ARRAY)) {
            return DISP_E_TYPEMISMATCH;
        }
        return ToArray(v.parray, value, arrays);
    }
    value.vt = v.vt;
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL:
            value.r8 = 0;
            return S_OK;
        case VT_I2:
            value.i2 = v.iVal;
            return S_OK;
        case VT_BOOL:
            value.i2 = v.boolVal;
            return S_OK;
        case VT_I4:
            value.i4 = v.lVal;
            return S_OK;
        case VT_ERROR:
            value.i4 = v.scode;
            return S_OK;
        case VT_R8:
            value.r8 = v.dblVal;
            return S_OK;
        case VT_BSTR:
            value.text = v.bstrVal;
            return S_OK;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            value.object = nullptr;
            if (v.punkVal == nullptr) {
                return S_OK;
            }
            // An object of the system's crosses as itself, one of this process is served.
            auto* wrapper = dynamic_cast<WindowsObject*>(v.punkVal);
            if (wrapper == nullptr) {
                void* served = Export(v.punkVal);
                if (served == nullptr) {
                    return DISP_E_TYPEMISMATCH;
                }
                arrays.Keep(served);
                value.vt = VT_DISPATCH;
                value.object = served;
                return S_OK;
            }
            if (wrapper->Object() == nullptr) {
                return RPC_E_DISCONNECTED;
            }
            value.vt = VT_DISPATCH;
            value.object = wrapper->Object();
            return S_OK;
        }
        default:
            return DISP_E_BADVARTYPE;
    }
}

// The platform's array with the elements of the system's one, which is freed.
HRESULT FromArray(comwin::Array* array, VARIANT& v) {
    std::uint16_t vt = VT_EMPTY;
    std::int32_t lowerBound = 0;
    std::uint32_t count = 0;
    if (!comwin::ArrayShape(array, &vt, &lowerBound, &count)) {
        comwin::FreeArray(array);
        return DISP_E_BADVARTYPE;
    }
    SAFEARRAY* made = SafeArrayCreateVector(vt, lowerBound, count);
    if (made == nullptr) {
        comwin::FreeArray(array);
        return E_OUTOFMEMORY;
    }
    HRESULT hr = S_OK;
    if (const std::size_t size = NumberSize(vt); size != 0) {
        if (count != 0) {
            std::memcpy(made->pvData, comwin::ArrayData(array), size * count);
        }
    } else if (vt == VT_BSTR) {
        // Both sides' texts are oleaut32's: they move.
        auto* from = static_cast<BSTR*>(comwin::ArrayData(array));
        auto* to = static_cast<BSTR*>(made->pvData);
        for (std::uint32_t i = 0; i < count; ++i) {
            to[i] = from[i];
            from[i] = nullptr;
        }
    } else {
        auto* to = static_cast<VARIANT*>(made->pvData);
        for (std::uint32_t i = 0; i < count && SUCCEEDED(hr); ++i) {
            comwin::Value element;
            hr = comwin::TakeArrayValue(array, i, &element);
            if (SUCCEEDED(hr)) {
                hr = WindowsObject::FromValue(element, to[i]);
            }
        }
    }
    comwin::FreeArray(array);
    if (FAILED(hr)) {
        SafeArrayDestroy(made);
        return hr;
    }
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = made;
    return S_OK;
}

HRESULT WindowsObject::FromValue(comwin::Value& value, VARIANT& v) {
    VariantInit(&v);
    if ((value.vt & VT_ARRAY) != 0) {
        return FromArray(value.array, v);
    }
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL:
            break;
        case VT_I2:
            v.iVal = value.i2;
            break;
        case VT_BOOL:
            v.boolVal = value.i2;
            break;
        case VT_I4:
            v.lVal = value.i4;
            break;
        case VT_ERROR:
            v.scode = value.i4;
            break;
        case VT_R8:
            v.dblVal = value.r8;
            break;
        case VT_BSTR:
            v.bstrVal = value.text;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            v.pdispVal = value.object != nullptr ? Unwrap(value.object) : nullptr;
            break;
        default:
            comwin::ClearValue(&value);
            return DISP_E_BADVARTYPE;
    }
    v.vt = value.vt;
    value.vt = VT_EMPTY;
    return S_OK;
}

class ServedObject;

// The objects of this process that are served, each by one system object for as long as anyone
// holds that: passed again, an object goes out as the same system object, so that the far side
// sees one object (one identity, one reference count) however often it gets it.
std::mutex g_exportLock;
std::unordered_map<CDispatchObject*, ServedObject*> g_exported;

// An object of this process as the system's COM reaches it: member ids are the positions in its
// member table (from 1), and calls go to its Invoke by name.
class ServedObject final : public comwin::Served {
public:
    explicit ServedObject(CDispatchObject* object)
        : m_object(object), m_members(object->Members()) {
        m_object->AddRef();
    }
    ServedObject(const ServedObject&) = delete;
    ServedObject& operator=(const ServedObject&) = delete;

    IDispatch* Object() const { return m_object; }
    // The system's object that serves this one (set once, when it is made; not a reference).
    void* System() const { return m_system; }
    void SetSystem(void* system) { m_system = system; }

    void AddRef() override { ++m_references; }
    void Release() override {
        if (--m_references == 0) {
            delete this;
        }
    }
    std::int32_t MemberId(const char16_t* name, std::int32_t* id) override {
        auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            const std::u16string& member = m_members[i].name;
            std::size_t at = 0;
            while (at < member.size() && name[at] != 0 && fold(member[at]) == fold(name[at])) {
                ++at;
            }
            if (at == member.size() && name[at] == 0) {
                *id = static_cast<std::int32_t>(i + 1);
                return S_OK;
            }
        }
        *id = -1;
        return DISP_E_UNKNOWNNAME;
    }
    bool Supports(const void* iid) override {
        const auto& interfaces = m_object->Interfaces();
        return std::find(interfaces.begin(), interfaces.end(), *static_cast<const IID*>(iid)) !=
               interfaces.end();
    }
    std::int32_t Invoke(std::int32_t id, std::uint16_t flags, comwin::Value* args,
                        std::uint32_t count, comwin::Value* result,
                        comwin::Failure* failure) override {
        if (id < 1 || static_cast<std::size_t>(id) > m_members.size()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        std::vector<CComVariant> values(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const HRESULT hr = WindowsObject::FromValue(args[i], values[i]);
            if (FAILED(hr)) {
                return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
            }
        }
        CComVariant answer;
        EXCEPINFO info;
        HRESULT hr = m_object->Invoke(m_members[static_cast<std::size_t>(id - 1)].name.c_str(),
                                      flags, values.data(), count,
                                      result != nullptr ? answer.Receive() : nullptr, &info);
        if (hr == DISP_E_EXCEPTION) {
            failure->code = info.wCode;
            failure->scode = info.scode;
            failure->source = std::exchange(info.bstrSource, nullptr);
            failure->description = std::exchange(info.bstrDescription, nullptr);
        }
        ClearExcepInfo(info);
        if (SUCCEEDED(hr) && result != nullptr) {
            CallArrays made;
            comwin::Value borrowed;
            hr = ToValue(answer, borrowed, made);
            if (SUCCEEDED(hr)) {
                hr = comwin::CopyValue(borrowed, result);
            }
        }
        return hr;
    }

private:
    ~ServedObject() {
        {
            const std::lock_guard lock(g_exportLock);
            if (auto it = g_exported.find(m_object); it != g_exported.end() && it->second == this) {
                g_exported.erase(it);
            }
        }
        m_object->Release();
    }

    CDispatchObject* m_object;
    void* m_system = nullptr;
    std::vector<CDispatchObject::MemberInfo> m_members;
    std::atomic<ULONG> m_references{0};
};

IDispatch* Unwrap(void* dispatch) {
    if (auto* served = dynamic_cast<ServedObject*>(comwin::ServedBehind(dispatch))) {
        IDispatch* own = served->Object();
        own->AddRef();
        comwin::Release(dispatch);
        return own;
    }
    return Wrap(dispatch);
}

}  // namespace

void* Export(IUnknown* object) {
    auto* local = dynamic_cast<CDispatchObject*>(object);
    if (local == nullptr) {
        return nullptr;
    }
    const std::lock_guard lock(g_exportLock);
    if (auto it = g_exported.find(local); it != g_exported.end()) {
        // Still served: the same system object again (unless its last holder is letting go of
        // it right now; then a new one takes its place).
        if (void* again = comwin::ServedAgain(it->second->System())) {
            return again;
        }
    }
    auto* served = new ServedObject(local);
    void* system = comwin::Serve(served);
    served->SetSystem(system);
    g_exported[local] = served;
    return system;
}

std::int32_t RetryBusyCall(std::uint32_t elapsedMs, std::uint32_t rejectType) {
    if (rejectType != kServerCallRetryLater) {
        return -1;
    }
    const auto retryMs = static_cast<std::uint32_t>(com_busy::RetryTimeout().count());
    if (t_busy.pauseMs == 0) {
        t_busy.deadlineMs = elapsedMs + retryMs;
        t_busy.pauseMs = static_cast<std::uint32_t>(com_busy::kFirstRetryPause.count());
    }
    if (elapsedMs >= t_busy.deadlineMs) {
        if (!com_busy::AskToKeepWaiting()) {
            std::string what;
            for (LPCOLESTR c = t_member; c != nullptr && *c != 0; ++c) {
                what += *c < 0x80 ? static_cast<char>(*c) : '?';
            }
            com_busy::ReportRejected(what.empty() ? "a call" : what);
            return -1;
        }
        t_busy.deadlineMs = elapsedMs + retryMs;
    }
    const std::uint32_t pause = std::min(t_busy.pauseMs, t_busy.deadlineMs - elapsedMs);
    t_busy.pauseMs = std::min(t_busy.pauseMs * 2,
                              static_cast<std::uint32_t>(com_busy::kLongestRetryPause.count()));
    return static_cast<std::int32_t>(pause);
}

IDispatch* Wrap(void* dispatch) {
    return new WindowsObject(dispatch);
}

void DisconnectThread() {
    for (WindowsObject* wrapper = t_firstWrapper; wrapper != nullptr; wrapper = wrapper->Next()) {
        wrapper->Disconnect();
    }
}

}  // namespace com_client
