// com-test-server: see com_test_server.h.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_object.h"
#include "platform/win/window.h"
#include "tests/platform/com/com_test_server.h"

namespace {

using namespace com_test;

struct Options {
    bool exitAtOnce = false;
    bool neverRegister = false;
    int busy = 0;
    std::u16string crashIn;
    std::string argsFile;
    int client = -1;
    std::string callActive;
    std::string windowClass;
    std::string windowTitle;
};

int g_liveChildren = 0;

class TestChild : public CDispatchObject {
public:
    explicit TestChild(int n) {
        ++g_liveChildren;
        AddInterface(IID_ITestChild);
        AddProperty(u"Name", [n](VARIANT* result) {
            PutText(result, CString::FromUtf8("child " + std::to_string(n)).GetString());
            return S_OK;
        });
    }
    ~TestChild() override { --g_liveChildren; }
};

class TestApp : public CDispatchObject {
public:
    explicit TestApp(const Options& options) : m_busy(options.busy), m_crashIn(options.crashIn) {
        AddInterface(IID_ITestApp);
        AddMethod(u"Echo", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            return result == nullptr ? S_OK : VariantCopy(result, &args[0]);
        });
        AddProperty(
            u"Text",
            [this](VARIANT* result) {
                PutText(result, m_text);
                return S_OK;
            },
            [this](const VARIANT& value) { return ArgText(value, m_text); });
        // Repeat(n): n copies of Text, as one array of texts.
        AddMethod(u"Repeat", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 1 || args[0].vt != VT_I4 || args[0].lVal < 0) {
                return DISP_E_TYPEMISMATCH;
            }
            SAFEARRAY* copies = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(args[0].lVal));
            for (LONG i = 0; i < args[0].lVal; ++i) {
                BSTR text = SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
                SafeArrayPutElement(copies, &i, text);
                SysFreeString(text);
            }
            if (result == nullptr) {
                SafeArrayDestroy(copies);
                return S_OK;
            }
            result->vt = VT_ARRAY | VT_BSTR;
            result->parray = copies;
            return S_OK;
        });
        AddMethod(u"Child", [this](DispatchArgs, VARIANT* result, EXCEPINFO*) {
            CComPtr<IDispatch> child;
            child.Attach(new TestChild(++m_children));
            PutObject(result, child.get());
            return S_OK;
        });
        AddProperty(u"LiveChildren", [](VARIANT* result) {
            PutLong(result, g_liveChildren);
            return S_OK;
        });
        AddProperty(u"Pid", [](VARIANT* result) {
            PutLong(result, static_cast<LONG>(::getpid()));
            return S_OK;
        });
        AddMethod(u"CallBack", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 2 || args[0].vt != VT_DISPATCH || args[0].pdispVal == nullptr) {
                return DISP_E_TYPEMISMATCH;
            }
            std::u16string name;
            if (HRESULT hr = ArgText(args[1], name); FAILED(hr)) {
                return hr;
            }
            return args[0].pdispVal->Invoke(name.c_str(), DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                            nullptr, 0, result, nullptr);
        });
        AddMethod(u"Fail", [](DispatchArgs, VARIANT*, EXCEPINFO* error) {
            const HRESULT hr = Fail(error, u"It failed as asked.", E_ACCESSDENIED);
            if (error != nullptr) {
                error->bstrSource = SysAllocString(u"com-test-server");
            }
            return hr;
        });
        AddMethod(u"SetTitle", [this](DispatchArgs args, VARIANT*, EXCEPINFO*) {
            std::u16string title;
            if (args.size() != 1 || FAILED(ArgText(args[0], title))) {
                return DISP_E_TYPEMISMATCH;
            }
            return m_window != nullptr && SetWindowTextW(m_window, title.c_str()) ? S_OK : E_FAIL;
        });
        AddMethod(u"CloseWindow", [this](DispatchArgs, VARIANT*, EXCEPINFO*) {
            const BOOL destroyed = DestroyWindow(m_window);
            m_window = nullptr;
            return destroyed ? S_OK : E_FAIL;
        });
        AddMethod(u"Quit", [this](DispatchArgs, VARIANT*, EXCEPINFO*) {
            RevokeActiveObject(m_activeCookie, nullptr);
            CoRevokeClassObject(m_classCookie);
            CoStopServing(0);
            return S_OK;
        });
    }

    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount, VARIANT* result,
                   EXCEPINFO* excepInfo) override {
        if (!m_crashIn.empty() && name != nullptr && m_crashIn == name) {
            ::raise(SIGKILL);
        }
        if (m_busy > 0) {
            --m_busy;
            return RPC_E_SERVERCALL_RETRYLATER;
        }
        return CDispatchObject::Invoke(name, flags, args, argCount, result, excepInfo);
    }

    DWORD m_activeCookie = 0;
    DWORD m_classCookie = 0;
    HWND m_window = nullptr;

private:
    int m_busy;
    std::u16string m_crashIn;
    std::u16string m_text;
    int m_children = 0;
};

class Factory : public IClassFactory {
public:
    explicit Factory(IDispatch* app) : m_app(app) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return m_app->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    virtual ~Factory() = default;
    CComPtr<IDispatch> m_app;
    ULONG m_refs = 1;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&a](const char* prefix) -> const char* {
            const std::size_t n = std::strlen(prefix);
            return a.compare(0, n, prefix) == 0 ? a.c_str() + n : nullptr;
        };
        if (a == "--exit-at-once") {
            o.exitAtOnce = true;
        } else if (a == "--never-register") {
            o.neverRegister = true;
        } else if (const char* v = value("--busy=")) {
            o.busy = std::atoi(v);
        } else if (const char* v = value("--crash-in=")) {
            const CString name = CString::FromUtf8(v);
            o.crashIn = name.GetString();
        } else if (const char* v = value("--args-file=")) {
            o.argsFile = v;
        } else if (const char* v = value("--client=")) {
            o.client = std::atoi(v);
        } else if (const char* v = value("--call-active=")) {
            o.callActive = v;
        } else if (const char* v = value("--window=")) {
            o.windowClass = v;
        } else if (const char* v = value("--title=")) {
            o.windowTitle = v;
        }
    }
    return o;
}

int RunClient(int children) {
    CComPtr<IUnknown> unknown;
    if (FAILED(GetActiveObject(CLSID_TestServer, nullptr, &unknown))) {
        return 10;
    }
    CComPtr<IDispatch> app;
    if (FAILED(unknown.QueryInterface(IID_IDispatch, app))) {
        return 11;
    }
    // Held until the process ends: nothing is released on the way out.
    for (int i = 0; i < children; ++i) {
        auto* result = new VARIANT;
        VariantInit(result);
        if (FAILED(app->Invoke(u"Child", DISPATCH_METHOD, nullptr, 0, result, nullptr))) {
            return 12;
        }
    }
    app.Detach();
    std::printf("ready\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(0, &c, 1) > 0) {
    }
    std::_Exit(0);
}

int CallActive(const std::string& clsidText) {
    CLSID clsid{};
    const CString text = CString::FromUtf8(clsidText);
    if (FAILED(CLSIDFromString(text.GetString(), &clsid))) {
        return 99;
    }
    CComPtr<IUnknown> unknown;
    HRESULT hr = GetActiveObject(clsid, nullptr, &unknown);
    CComPtr<IDispatch> object;
    if (SUCCEEDED(hr)) {
        hr = unknown.QueryInterface(IID_IDispatch, object);
    }
    CComVariant result;
    if (SUCCEEDED(hr)) {
        hr = object->Invoke(u"Ping", DISPATCH_METHOD, nullptr, 0, &result, nullptr);
    }
    if (FAILED(hr)) {
        return 100 + (hr & 0xFF);
    }
    if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) {
        return result.vt == VT_I4 ? result.lVal : 98;
    }
    // An object: say so, wait for the word, then read its name.
    std::printf("got\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(0, &c, 1) == 1 && c != '\n') {
    }
    CComVariant name;
    hr = result.pdispVal->Invoke(u"Name", DISPATCH_PROPERTYGET, nullptr, 0, &name, nullptr);
    if (FAILED(hr)) {
        return 100 + (hr & 0xFF);
    }
    return name.vt == VT_BSTR ? static_cast<int>(SysStringLen(name.bstrVal)) : 97;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    if (options.exitAtOnce) {
        return 3;
    }
    if (!options.argsFile.empty()) {
        std::ofstream out(options.argsFile);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << "\n";
        }
    }
    CoInitialize(nullptr);
    if (options.neverRegister) {
        for (;;) {
            ::pause();
        }
    }
    if (options.client >= 0) {
        return RunClient(options.client);
    }
    if (!options.callActive.empty()) {
        const int status = CallActive(options.callActive);
        CoUninitialize();
        return status;
    }
    auto* app = new TestApp(options);
    // The window first: it is published when the registrations can be seen.
    if (!options.windowClass.empty()) {
        const CString cls = CString::FromUtf8(options.windowClass);
        const CString title = CString::FromUtf8(options.windowTitle);
        app->m_window =
            CreateWindowExW(0, cls.GetString(), title.GetString(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    }
    auto* factory = new Factory(app);
    HRESULT hr = CoRegisterClassObject(CLSID_TestServer, factory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &app->m_classCookie);
    if (SUCCEEDED(hr)) {
        hr = RegisterActiveObject(app, CLSID_TestServer, ACTIVEOBJECT_STRONG, &app->m_activeCookie);
    }
    factory->Release();
    app->Release();
    if (FAILED(hr)) {
        std::fprintf(stderr, "com-test-server: cannot register (0x%08X)\n",
                     static_cast<unsigned>(hr));
        return 2;
    }
    const int status = CoServeCalls();
    CoUninitialize();
    return status;
}
