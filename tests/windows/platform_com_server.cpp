// A local server (LocalServer32) built from the platform's own CDispatchObject, for the tests of
// serving on Windows: started by COM with -Embedding, it registers its class object and its
// running object through the platform's calls and serves until Quit, however many clients hold
// its objects.
//
// Every object answers QueryInterface for the dispatch interface
// {7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A70} too. Members of every object:
//   Describe(args...)  method: the kinds and values of its arguments in call order, as text
//                      ("3:7|8:abc|5:2.5|8192+5:2|9:own"); "9:own" for an object of this
//                      server, "9:foreign" for another one, "9:null" for none
//   Echo(value)        method: a copy of its argument
//   Name               property, read and written (a text)
//   Child              property: a new object whose Name is "child of " + this one's Name
//   NameOf(object)     method: the Name of the object given, read through the platform's client
//   Fail               method: DISP_E_EXCEPTION with the description "refused" and E_ACCESSDENIED
//   ProcessId          property: the server's process id
//   Quit               method: revokes the registrations and stops serving
// Usage: platform_com_server.exe CLSID -Embedding

#include <process.h>

#include <cstdio>
#include <string>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"

namespace {

DWORD g_activeCookie = 0;
DWORD g_classCookie = 0;

std::u16string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

class ServerObject final : public CDispatchObject {
public:
    explicit ServerObject(std::u16string name) : m_name(std::move(name)) {
        AddInterface(MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A70"));
        AddMethod(u"Describe", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            std::u16string text;
            for (const VARIANT& arg : args) {
                if (!text.empty()) {
                    text += u'|';
                }
                text += Describe(arg);
            }
            PutText(result, text);
            return S_OK;
        });
        AddMethod(u"Echo", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            return result != nullptr ? VariantCopy(result, &args[0]) : S_OK;
        });
        AddProperty(
            u"Name",
            [this](VARIANT* result) {
                PutText(result, m_name);
                return S_OK;
            },
            [this](const VARIANT& value) { return ArgText(value, m_name); });
        AddProperty(u"Child", [this](VARIANT* result) {
            CComPtr<IDispatch> child;
            child.Attach(new ServerObject(u"child of " + m_name));
            PutObject(result, child.get());
            return S_OK;
        });
        AddMethod(u"NameOf", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 1 || args[0].vt != VT_DISPATCH || args[0].pdispVal == nullptr) {
                return DISP_E_TYPEMISMATCH;
            }
            return args[0].pdispVal->Invoke(u"Name", DISPATCH_PROPERTYGET, nullptr, 0, result,
                                            nullptr);
        });
        AddMethod(u"Fail", [](DispatchArgs, VARIANT*, EXCEPINFO* error) {
            return FailCall(error, u"refused", E_ACCESSDENIED);
        });
        AddProperty(u"ProcessId", [](VARIANT* result) {
            PutLong(result, _getpid());
            return S_OK;
        });
        AddMethod(u"Quit", [](DispatchArgs, VARIANT*, EXCEPINFO*) {
            RevokeActiveObject(g_activeCookie, nullptr);
            CoRevokeClassObject(g_classCookie);
            CoStopServing(0);
            return S_OK;
        });
    }

private:
    static std::u16string Describe(const VARIANT& arg) {
        const std::u16string kind =
            (arg.vt & VT_ARRAY) != 0 ? u"8192+" + Number(arg.vt & ~VT_ARRAY) : Number(arg.vt);
        if ((arg.vt & VT_ARRAY) != 0) {
            return kind + u":" + Number(arg.parray != nullptr ? arg.parray->cElements : 0);
        }
        switch (arg.vt) {
            case VT_I2:
                return kind + u":" + Number(arg.iVal);
            case VT_I4:
                return kind + u":" + Number(arg.lVal);
            case VT_R8:
                return kind + u":" + Number(arg.dblVal);
            case VT_BSTR:
                return kind + u":" + std::u16string(arg.bstrVal, SysStringLen(arg.bstrVal));
            case VT_DISPATCH:
                return kind + (arg.pdispVal == nullptr ? u":null"
                               : dynamic_cast<ServerObject*>(arg.pdispVal) != nullptr
                                   ? u":own"
                                   : u":foreign");
            default:
                return kind;
        }
    }

    std::u16string m_name;
};

// Every instance the class hands out is the application.
class Factory final : public IClassFactory {
public:
    explicit Factory(IDispatch* application) : m_application(application) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return m_application->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    IDispatch* m_application;
};

}  // namespace

int main(int argc, char** argv) {
    std::u16string text;
    for (const char* c = argc > 1 ? argv[1] : ""; *c != 0; ++c) {
        text += static_cast<char16_t>(static_cast<unsigned char>(*c));
    }
    CLSID clsid{};
    if (argc < 2 || FAILED(CLSIDFromString(text.c_str(), &clsid))) {
        std::fprintf(stderr, "usage: platform_com_server CLSID -Embedding\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    int status = 1;
    {
        CComPtr<IDispatch> application;
        application.Attach(new ServerObject(u"application"));
        Factory factory(application.get());
        if (SUCCEEDED(RegisterActiveObject(application.get(), clsid, ACTIVEOBJECT_STRONG,
                                           &g_activeCookie)) &&
            SUCCEEDED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER,
                                            REGCLS_MULTIPLEUSE, &g_classCookie))) {
            status = CoServeCalls();
        }
    }
    CoUninitialize();
    return status;
}
