// A local server (LocalServer32) for the tests of the COM client, written directly against
// Windows' API: started by COM with -Embedding, it registers its class object and its running
// object and serves IDispatch objects (GetIDsOfNames and Invoke, no type library) until Quit.
//
// Members of every object:
//   Describe(args...)  method: the kinds and values of its arguments in call order, as text
//                      ("3:7|8:abc|5:2.5|8192+5:[1.5,2]|9:child"); "9:own" for an object of
//                      this server, "9:foreign" for another one
//   Echo(value)        method: a copy of its argument
//   Name               property, read and written (a text); a write must name its value
//                      DISPID_PROPERTYPUT, else DISP_E_PARAMNOTFOUND
//   Child              property: a new object whose Name is "child of " + this one's Name
//   Lookups            property: how many GetIDsOfNames calls this object has answered
//   Fail               method: DISP_E_EXCEPTION with source "TestServer", a description and
//                      scode E_ACCESSDENIED
//   Crash              method: ends the server's process at once, without answering
//   BusyFor(n)         method: the next n calls of members other than BusyFor and Quit are
//                      answered "retry later" (Invoke answers RPC_E_SERVERCALL_RETRYLATER)
//   RefuseNext         method: the next incoming call is refused (SERVERCALL_REJECTED, by the
//                      server's message filter)
//   Refusals           property: how many incoming calls the server has turned away
//   Same(a, b)         method: whether the two objects are one (the same IUnknown)
//   Keep(object)       method: holds on to the object (an empty argument lets go of it)
//   IsKept(object)     method: whether the object is the one held (the same IUnknown)
//   Quit               method: revokes the registrations; the server ends when its clients have
//                      let go of the application
// Usage: com_test_server.exe CLSID -Embedding

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

enum Member : DISPID {
    kDescribe = 1,
    kEcho,
    kName,
    kChild,
    kLookups,
    kFail,
    kCrash,
    kQuit,
    kBusyFor,
    kRefuseNext,
    kRefusals,
    kSame,
    kKeep,
    kIsKept
};

const struct {
    const wchar_t* name;
    DISPID id;
} kMembers[] = {{L"Describe", kDescribe}, {L"Echo", kEcho},
                {L"Name", kName},         {L"Child", kChild},
                {L"Lookups", kLookups},   {L"Fail", kFail},
                {L"Crash", kCrash},       {L"Quit", kQuit},
                {L"BusyFor", kBusyFor},   {L"RefuseNext", kRefuseNext},
                {L"Refusals", kRefusals}, {L"Same", kSame},
                {L"Keep", kKeep},         {L"IsKept", kIsKept}};

std::set<IDispatch*> g_objects;
IDispatch* g_application = nullptr;
bool g_quitting = false;
// Calls still to be answered "retry later", or refused outright, and how many were.
LONG g_busyCalls = 0;
bool g_refuseNext = false;
LONG g_refusals = 0;
DWORD g_classCookie = 0;
DWORD g_activeCookie = 0;
// The object Keep holds on to, as its IUnknown.
IUnknown* g_kept = nullptr;

// The identity of an object argument (its IUnknown, a new reference), or null.
IUnknown* Identity(const VARIANT& v) {
    IUnknown* identity = nullptr;
    if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal != nullptr) {
        v.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    }
    return identity;
}

// Whether the argument is the object given (compared, and its reference let go of).
bool IsObject(const VARIANT& v, IUnknown* object) {
    IUnknown* identity = Identity(v);
    const bool same = identity != nullptr && identity == object;
    if (identity != nullptr) {
        identity->Release();
    }
    return same;
}

std::wstring Describe(const VARIANT& v);

std::wstring DescribeElement(VARTYPE vt, SAFEARRAY* array, LONG i) {
    VARIANT element;
    VariantInit(&element);
    if (vt == VT_VARIANT) {
        SafeArrayGetElement(array, &i, &element);
    } else {
        element.vt = vt;
        SafeArrayGetElement(array, &i, &element.iVal);
    }
    std::wstring text = Describe(element);
    VariantClear(&element);
    return text;
}

std::wstring Describe(const VARIANT& v) {
    wchar_t number[64];
    std::wstring text = std::to_wstring(v.vt & ~VT_ARRAY);
    if ((v.vt & VT_ARRAY) != 0) {
        VARTYPE vt = VT_EMPTY;
        SafeArrayGetVartype(v.parray, &vt);
        LONG low = 0;
        LONG high = -1;
        SafeArrayGetLBound(v.parray, 1, &low);
        SafeArrayGetUBound(v.parray, 1, &high);
        text = L"8192+" + text + L":" + std::to_wstring(SafeArrayGetDim(v.parray)) + L"@" +
               std::to_wstring(low) + L"[";
        for (LONG i = low; i <= high; ++i) {
            text += (i == low ? L"" : L",") + DescribeElement(vt, v.parray, i);
        }
        return text + L"]";
    }
    text += L":";
    switch (v.vt) {
        case VT_I2:
            return text + std::to_wstring(v.iVal);
        case VT_I4:
            return text + std::to_wstring(v.lVal);
        case VT_BOOL:
            return text + (v.boolVal == VARIANT_TRUE ? L"true" : L"false");
        case VT_R8:
            std::swprintf(number, 64, L"%g", v.dblVal);
            return text + number;
        case VT_BSTR:
            return text + std::wstring(v.bstrVal, SysStringLen(v.bstrVal));
        case VT_DISPATCH:
            return text + (v.pdispVal == nullptr              ? L"null"
                           : g_objects.count(v.pdispVal) != 0 ? L"own"
                                                              : L"foreign");
        default:
            return text;
    }
}

class Object final : public IDispatch {
public:
    explicit Object(std::wstring name) : m_name(std::move(name)) { g_objects.insert(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 1 && g_quitting && this == g_application) {
            PostQuitMessage(0);
        }
        if (left == 0) {
            g_objects.erase(this);
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        ++m_lookups;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const auto& member : kMembers) {
                if (_wcsicmp(member.name, names[i]) == 0) {
                    ids[i] = member.id;
                }
            }
            if (ids[i] == DISPID_UNKNOWN) {
                hr = DISP_E_UNKNOWNNAME;
            }
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* info, UINT*) override {
        if (g_busyCalls > 0 && id != kBusyFor && id != kQuit) {
            --g_busyCalls;
            ++g_refusals;
            return RPC_E_SERVERCALL_RETRYLATER;
        }
        const bool method = (flags & DISPATCH_METHOD) != 0;
        const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
        const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        VARIANT answer;
        VariantInit(&answer);
        switch (id) {
            case kDescribe: {
                if (!method) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                std::wstring text;
                for (UINT i = params->cArgs; i > 0; --i) {
                    text += (i == params->cArgs ? L"" : L"|") + Describe(params->rgvarg[i - 1]);
                }
                answer.vt = VT_BSTR;
                answer.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                break;
            }
            case kEcho:
                if (!method) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                if (params->cArgs != 1) {
                    return DISP_E_BADPARAMCOUNT;
                }
                VariantCopy(&answer, &params->rgvarg[0]);
                break;
            case kName:
                if (put) {
                    if (params->cNamedArgs != 1 ||
                        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
                        return DISP_E_PARAMNOTFOUND;
                    }
                    if (params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR) {
                        return DISP_E_TYPEMISMATCH;
                    }
                    m_name.assign(params->rgvarg[0].bstrVal,
                                  SysStringLen(params->rgvarg[0].bstrVal));
                    return S_OK;
                }
                if (!get) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                answer.vt = VT_BSTR;
                answer.bstrVal = SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
                break;
            case kChild:
                if (!get) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                answer.vt = VT_DISPATCH;
                answer.pdispVal = new Object(L"child of " + m_name);
                break;
            case kLookups:
                if (!get) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                answer.vt = VT_I4;
                answer.lVal = m_lookups;
                break;
            case kFail:
                if (info != nullptr) {
                    info->wCode = 0;
                    info->bstrSource = SysAllocString(L"TestServer");
                    info->bstrDescription = SysAllocString(L"The shape is locked \u2014 \u00e9tat");
                    info->scode = E_ACCESSDENIED;
                }
                return DISP_E_EXCEPTION;
            case kCrash:
                TerminateProcess(GetCurrentProcess(), 3);
                return E_FAIL;
            case kBusyFor:
                if (!method || params->cArgs != 1 || params->rgvarg[0].vt != VT_I4) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                g_busyCalls = params->rgvarg[0].lVal;
                break;
            case kRefuseNext:
                if (!method) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                g_refuseNext = true;
                break;
            case kRefusals:
                if (!get) {
                    return DISP_E_MEMBERNOTFOUND;
                }
                answer.vt = VT_I4;
                answer.lVal = g_refusals;
                break;
            case kSame:
            case kIsKept: {
                if (!method || params->cArgs != (id == kSame ? 2u : 1u)) {
                    return DISP_E_BADPARAMCOUNT;
                }
                IUnknown* first = id == kSame ? Identity(params->rgvarg[1]) : g_kept;
                answer.vt = VT_BOOL;
                answer.boolVal = first != nullptr && IsObject(params->rgvarg[0], first)
                                     ? VARIANT_TRUE
                                     : VARIANT_FALSE;
                if (id == kSame && first != nullptr) {
                    first->Release();
                }
                break;
            }
            case kKeep:
                if (!method || params->cArgs != 1) {
                    return DISP_E_BADPARAMCOUNT;
                }
                if (g_kept != nullptr) {
                    g_kept->Release();
                }
                g_kept = Identity(params->rgvarg[0]);
                break;
            case kQuit:
                // The server ends when its last client lets go of the application.
                g_quitting = true;
                if (g_kept != nullptr) {
                    g_kept->Release();
                    g_kept = nullptr;
                }
                CoRevokeClassObject(g_classCookie);
                RevokeActiveObject(g_activeCookie, nullptr);
                break;
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
        if (result != nullptr) {
            *result = answer;
        } else {
            VariantClear(&answer);
        }
        return S_OK;
    }

private:
    std::wstring m_name;
    ULONG m_references = 1;
    LONG m_lookups = 0;
};

// The class object: every instance is the server's one application object.
class Factory final : public IClassFactory {
public:
    explicit Factory(IDispatch* application) : m_application(application) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return m_application->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IDispatch* m_application;
};

// Turns incoming calls away while the server is told to.
class Filter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
            *object = static_cast<IMessageFilter*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        if (g_refuseNext) {
            g_refuseNext = false;
            ++g_refusals;
            return SERVERCALL_REJECTED;
        }
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
        return static_cast<DWORD>(-1);
    }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
        return PENDINGMSG_WAITDEFPROCESS;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CLSID clsid;
    if (argc < 2 || FAILED(CLSIDFromString(argv[1], &clsid))) {
        std::fwprintf(stderr, L"usage: com_test_server CLSID -Embedding\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    Filter filter;
    CoRegisterMessageFilter(&filter, nullptr);
    auto* application = new Object(L"application");
    g_application = application;
    Factory factory(application);
    if (FAILED(RegisterActiveObject(application, clsid, ACTIVEOBJECT_STRONG, &g_activeCookie)) ||
        FAILED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &g_classCookie))) {
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    application->Release();
    CoUninitialize();
    return 0;
}
