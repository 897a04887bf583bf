// Serving on Windows: a local server built from the platform's own CDispatchObject
// (platform_com_server.exe, registered here in the test's own Wine prefix), reached through the
// platform's client over the system's COM. Its objects are real IDispatch objects: member ids by
// name, arguments in call order, texts, arrays and objects both ways, failures; the server keeps
// running when its clients let go of it, until Quit. Objects of this process passed to the
// server written directly against Windows' API are served to it as well, as one object however
// often they are passed. A thread that waits on the system's handles serves calls meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/guid.h"
#include "platform/com/typelib_winapi.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "tests/windows/com_test_support.h"
#include "tests/windows/process_winapi.h"

namespace {

constexpr CLSID kPlatformServer = MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A61");
constexpr char16_t kPlatformServerText[] = u"{7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A61}";
constexpr CLSID kApiServer = MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A62");
constexpr char16_t kApiServerText[] = u"{7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A62}";
// The dispatch interface the platform server's objects declare, and one they do not.
constexpr IID kDeclaredInterface = MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A70");
constexpr char16_t kDeclaredInterfaceText[] = u"{7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A70}";
constexpr IID kUndeclaredInterface = MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A71");
// An object of the test's own process, registered as running for another apartment to find.
constexpr CLSID kWaitingObject = MakeGuid("7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A63");

using daderud_test::Text;

std::pair<HRESULT, CComVariant> Call(IDispatch* object, const char16_t* name,
                                     std::vector<CComVariant> args, WORD flags = DISPATCH_METHOD,
                                     EXCEPINFO* error = nullptr) {
    CComVariant result;
    const HRESULT hr = object->Invoke(name, flags, args.data(), static_cast<UINT>(args.size()),
                                      result.Receive(), error);
    return {hr, result};
}

CComVariant Get(IDispatch* object, const char16_t* name) {
    auto [hr, result] = Call(object, name, {}, DISPATCH_PROPERTYGET);
    EXPECT_EQ(hr, S_OK);
    return result;
}

// An object of this process, which a server reads back through the system's COM.
class LocalObject : public CDispatchObject {
public:
    LocalObject() {
        AddProperty(u"Name", [](VARIANT* result) {
            PutText(result, u"local \u00e9\u4e2d");
            return S_OK;
        });
    }
};

// How many references an object has.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// An object whose Ping counts the calls it got.
class PingedObject : public CDispatchObject {
public:
    PingedObject() {
        AddMethod(u"Ping", [this](DispatchArgs, VARIANT* result, EXCEPINFO*) {
            PutLong(result, ++m_pings);
            return S_OK;
        });
    }
    LONG m_pings = 0;
};

class ComServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        daderud_test::RegisterLocalServer(kPlatformServerText, DADERUD_PLATFORM_COM_SERVER);
        daderud_test::RegisterLocalServer(kApiServerText, DADERUD_COM_TEST_SERVER);
        ASSERT_EQ(typelib_winapi::RegisterDispatchInterface(
                      u"{7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A7F}", kDeclaredInterfaceText,
                      u"IPlatformServer", u"C:\\windows\\temp\\platform_com_server.tlb"),
                  S_OK);
    }

    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(kPlatformServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&m_server)),
                  S_OK);
    }

    void TearDown() override {
        if (m_server) {
            EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, S_OK);
        }
        m_server.Release();
        CoUninitialize();
    }

    CComPtr<IDispatch> m_server;
};

TEST_F(ComServerTest, MembersAreCalledByNameWithTheirArgumentsInCallOrder) {
    CComVariant numbers;
    numbers.vt = VT_ARRAY | VT_R8;
    numbers.parray = SafeArrayCreateVector(VT_R8, 0, 3);
    auto [hr, described] = Call(
        m_server.get(), u"describe",
        {CComVariant(LONG{7}), CComVariant(u"abc"), CComVariant(2.5), CComVariant(std::int16_t{-3}),
         numbers, CComVariant(static_cast<IDispatch*>(nullptr))});
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(Text(described), u"3:7|8:abc|5:2.5|2:-3|8192+5:3|9:null");

    // Unknown members, and members called as what they are not, answer as IDispatch does.
    EXPECT_EQ(Call(m_server.get(), u"NoSuchMember", {}).first, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(m_server.get(), u"Quit", {}, DISPATCH_PROPERTYGET).first, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(m_server.get(), u"Echo", {}).first, DISP_E_BADPARAMCOUNT);
}

TEST_F(ComServerTest, ValuesComeBackWhole) {
    const std::u16string withZero(u"a\0b \u00e9\u4e2d\U0001F600", 8);
    CComVariant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringLen(withZero.data(), static_cast<UINT>(withZero.size()));
    CComVariant texts;
    texts.vt = VT_ARRAY | VT_BSTR;
    texts.parray = SafeArrayCreateVector(VT_BSTR, 1, 2);
    LONG at = 2;
    ASSERT_EQ(SafeArrayPutElement(texts.parray, &at, text.bstrVal), S_OK);
    CComVariant numbers;
    numbers.vt = VT_ARRAY | VT_I4;
    numbers.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    static_cast<LONG*>(numbers.parray->pvData)[1] = -42;

    struct Case {
        const char* what;
        CComVariant value;
    };
    const Case cases[] = {{"a text with a zero", text},
                          {"a whole number", CComVariant(LONG{-123456})},
                          {"a double", CComVariant(1e-300)},
                          {"texts", texts},
                          {"numbers", numbers}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [hr, echoed] = Call(m_server.get(), u"Echo", {c.value});
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(echoed.vt, c.value.vt);
        if ((c.value.vt & VT_ARRAY) != 0) {
            ASSERT_EQ(echoed.parray->cElements, c.value.parray->cElements);
            EXPECT_EQ(echoed.parray->lLbound, c.value.parray->lLbound);
        }
        switch (c.value.vt) {
            case VT_BSTR:
                EXPECT_EQ(Text(echoed), withZero);
                break;
            case VT_I4:
                EXPECT_EQ(echoed.lVal, c.value.lVal);
                break;
            case VT_R8:
                EXPECT_EQ(echoed.dblVal, c.value.dblVal);
                break;
            case VT_ARRAY | VT_BSTR: {
                const auto* items = static_cast<const BSTR*>(echoed.parray->pvData);
                EXPECT_EQ(items[0], nullptr);
                EXPECT_EQ(std::u16string(items[1], SysStringLen(items[1])), withZero);
                break;
            }
            case VT_ARRAY | VT_I4:
                EXPECT_EQ(static_cast<const LONG*>(echoed.parray->pvData)[1], -42);
                break;
        }
    }

    // A property write names its value, and the server keeps it.
    EXPECT_EQ(Call(m_server.get(), u"Name", {text}, DISPATCH_PROPERTYPUT).first, S_OK);
    EXPECT_EQ(Text(Get(m_server.get(), u"Name")), withZero);
}

TEST_F(ComServerTest, ArraysHandedToAServedObjectAreFreedOnce) {
    // Each call's arrays are the server's to free, once: freed twice, the next call's arguments
    // no longer cross (ERROR_NOACCESS from the system's marshalling).
    CComVariant texts;
    texts.vt = VT_ARRAY | VT_BSTR;
    texts.parray = SafeArrayCreateVector(VT_BSTR, 0, 1000);
    for (ULONG i = 0; i < 1000; ++i) {
        static_cast<BSTR*>(texts.parray->pvData)[i] = SysAllocString(u"Width*0.5");
    }
    CComVariant numbers;
    numbers.vt = VT_ARRAY | VT_I2;
    numbers.parray = SafeArrayCreateVector(VT_I2, 0, 4000);
    for (int call = 0; call < 50; ++call) {
        auto [hr, described] =
            Call(m_server.get(), u"Describe", {numbers, texts, CComVariant(LONG{call})});
        ASSERT_EQ(hr, S_OK) << "call " << call;
        const std::string number = std::to_string(call);
        ASSERT_EQ(Text(described),
                  u"8192+2:4000|8192+8:1000|3:" + std::u16string(number.begin(), number.end()));
    }
}

TEST_F(ComServerTest, ObjectsCrossBothWays) {
    // The server's objects come out as objects of the system's, and handed back are its own.
    CComVariant child = Get(m_server.get(), u"Child");
    ASSERT_EQ(child.vt, VT_DISPATCH);
    EXPECT_EQ(Text(Get(child.pdispVal, u"Name")), u"child of application");
    CComVariant grandchild = Get(child.pdispVal, u"Child");
    EXPECT_EQ(Text(Call(m_server.get(), u"Describe", {child, grandchild}).second), u"9:own|9:own");

    // An object of this process is served to the server, which calls it back.
    CComPtr<IDispatch> local;
    local.Attach(new LocalObject);
    EXPECT_EQ(Text(Call(m_server.get(), u"Describe", {CComVariant(local.get())}).second),
              u"9:foreign");
    EXPECT_EQ(Text(Call(m_server.get(), u"NameOf", {CComVariant(local.get())}).second),
              u"local \u00e9\u4e2d");
    // And it comes back to this process as itself, not as a proxy of it.
    auto [hr, echoed] = Call(m_server.get(), u"Echo", {CComVariant(local.get())});
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(echoed.vt, VT_DISPATCH);
    EXPECT_EQ(echoed.pdispVal, local.get());

    // The server written against Windows' API sees it as an object of another process too.
    CComPtr<IDispatch> apiServer;
    ASSERT_EQ(CoCreateInstance(kApiServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&apiServer)),
              S_OK);
    EXPECT_EQ(Text(Call(apiServer.get(), u"Describe", {CComVariant(local.get())}).second),
              u"9:foreign");
    auto [same, back] = Call(apiServer.get(), u"Echo", {CComVariant(local.get())});
    ASSERT_EQ(same, S_OK);
    EXPECT_EQ(back.pdispVal, local.get());
    EXPECT_EQ(Call(apiServer.get(), u"Quit", {}).first, S_OK);
}

TEST_F(ComServerTest, TheInterfacesAnObjectDeclaresAreAnsweredAcrossProcesses) {
    CComPtr<IDispatch> declared;
    ASSERT_EQ(m_server->QueryInterface(kDeclaredInterface, reinterpret_cast<void**>(&declared)),
              S_OK);
    EXPECT_EQ(Text(Get(declared.get(), u"Name")), u"application");
    IDispatch* undeclared = nullptr;
    EXPECT_EQ(m_server->QueryInterface(kUndeclaredInterface, reinterpret_cast<void**>(&undeclared)),
              E_NOINTERFACE);
    EXPECT_EQ(undeclared, nullptr);
    // Its objects answer it too, and a new instance can be asked for it.
    CComVariant child = Get(m_server.get(), u"Child");
    CComPtr<IDispatch> childDeclared;
    EXPECT_EQ(child.pdispVal->QueryInterface(kDeclaredInterface,
                                             reinterpret_cast<void**>(&childDeclared)),
              S_OK);
    CComPtr<IDispatch> created;
    EXPECT_EQ(CoCreateInstance(kPlatformServer, nullptr, CLSCTX_LOCAL_SERVER, kDeclaredInterface,
                               reinterpret_cast<void**>(&created)),
              S_OK);
    EXPECT_EQ(CoCreateInstance(kPlatformServer, nullptr, CLSCTX_LOCAL_SERVER, kUndeclaredInterface,
                               reinterpret_cast<void**>(&undeclared)),
              E_NOINTERFACE);
}

TEST_F(ComServerTest, AFailureSaysWhatWentWrong) {
    EXCEPINFO error;
    EXPECT_EQ(Call(m_server.get(), u"Fail", {}, DISPATCH_METHOD, &error).first, DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, E_ACCESSDENIED);
    ASSERT_NE(error.bstrDescription, nullptr);
    EXPECT_EQ(std::u16string(error.bstrDescription), u"refused");
    ClearExcepInfo(error);
}

TEST_F(ComServerTest, TheServerKeepsRunningAfterItsClientsLetGoUntilQuit) {
    ASSERT_EQ(Call(m_server.get(), u"Name", {CComVariant(u"kept")}, DISPATCH_PROPERTYPUT).first,
              S_OK);
    m_server.Release();
    CoUninitialize();

    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CComPtr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(kPlatformServer, nullptr, &running), S_OK);
    ASSERT_EQ(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_server)), S_OK);
    EXPECT_EQ(Text(Get(m_server.get(), u"Name")), u"kept");
    running.Release();

    const LONG processId = Get(m_server.get(), u"ProcessId").lVal;
    EXPECT_FALSE(daderud_test::ProcessEnds(static_cast<std::uint32_t>(processId), 0));
    EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, S_OK);
    m_server.Release();
    CComPtr<IUnknown> gone;
    EXPECT_EQ(GetActiveObject(kPlatformServer, nullptr, &gone), MK_E_UNAVAILABLE);
    // Its clients gone, the server ends of itself.
    EXPECT_TRUE(daderud_test::ProcessEnds(static_cast<std::uint32_t>(processId), 30000));
}

TEST_F(ComServerTest, AServerAskedToQuitEndsThoughAClientHoldsOnToAnObject) {
    CComVariant child = Get(m_server.get(), u"Child");
    ASSERT_EQ(child.vt, VT_DISPATCH);
    const LONG processId = Get(m_server.get(), u"ProcessId").lVal;
    EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, S_OK);
    m_server.Release();
    ASSERT_TRUE(daderud_test::ProcessEnds(static_cast<std::uint32_t>(processId), 30000));
    EXPECT_EQ(Call(child.pdispVal, u"Describe", {}).first, RPC_E_DISCONNECTED);
}

TEST_F(ComServerTest, AnObjectPassedAgainIsOneObjectToTheServer) {
    CComPtr<IDispatch> apiServer;
    ASSERT_EQ(CoCreateInstance(kApiServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&apiServer)),
              S_OK);
    CComPtr<IDispatch> local;
    local.Attach(new LocalObject);
    CComPtr<IDispatch> other;
    other.Attach(new LocalObject);
    const CComVariant object(local.get());
    const ULONG alone = References(local.get());

    // Twice in one call, and again in later calls while the server holds on to it: the server
    // sees the same object each time, and another object as another.
    EXPECT_EQ(Call(apiServer.get(), u"Same", {object, object}).second.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(apiServer.get(), u"Same", {object, CComVariant(other.get())}).second.boolVal,
              VARIANT_FALSE);
    ASSERT_EQ(Call(apiServer.get(), u"Keep", {object}).first, S_OK);
    EXPECT_EQ(References(local.get()), alone + 1) << "one served object holds it";
    EXPECT_EQ(Call(apiServer.get(), u"IsKept", {object}).second.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(apiServer.get(), u"IsKept", {CComVariant(other.get())}).second.boolVal,
              VARIANT_FALSE);
    EXPECT_EQ(Text(Call(apiServer.get(), u"Describe", {object}).second), u"9:foreign");

    // The server lets go of it: every reference it took is given back.
    ASSERT_EQ(Call(apiServer.get(), u"Keep", {CComVariant()}).first, S_OK);
    EXPECT_EQ(References(local.get()), alone);
    // Served afresh later, it is still itself to the server, and it comes back as itself.
    EXPECT_EQ(Call(apiServer.get(), u"Same", {object, object}).second.boolVal, VARIANT_TRUE);
    auto [hr, back] = Call(apiServer.get(), u"Echo", {object});
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(back.pdispVal, local.get());
    back.Clear();
    EXPECT_EQ(References(local.get()), alone);
    EXPECT_EQ(Call(apiServer.get(), u"Quit", {}).first, S_OK);
}

TEST_F(ComServerTest, AWaitOnHandlesServesCallsFromAnotherApartment) {
    CComPtr<PingedObject> local;
    local.Attach(new PingedObject);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(local.get(), kWaitingObject, ACTIVEOBJECT_STRONG, &cookie),
              S_OK);
    void* never = daderud_test::NewEvent();
    void* done = daderud_test::NewEvent();
    // The other thread's call reaches this thread only while it serves; the event it signals
    // after the answer ends the wait.
    HRESULT called = E_FAIL;
    LONG answer = 0;
    std::thread caller([&] {
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            CComPtr<IUnknown> found;
            CComPtr<IDispatch> object;
            called = GetActiveObject(kWaitingObject, nullptr, &found);
            if (SUCCEEDED(called)) {
                called = found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
            }
            if (SUCCEEDED(called)) {
                auto [hr, pings] = Call(object.get(), u"Ping", {});
                called = hr;
                answer = pings.lVal;
            }
            object.Release();
            found.Release();
            CoUninitialize();
        }
        daderud_test::SignalEvent(done);
    });
    const WaitHandle handles[] = {never, done};
    DWORD index = 99;
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0xFFFFFFFF, 2, handles, &index), S_OK);
    EXPECT_EQ(index, 1u);
    caller.join();
    EXPECT_EQ(called, S_OK);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(local->m_pings, 1);

    // Of several signalled handles, the first is named.
    daderud_test::SignalEvent(never);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 2, handles, &index), S_OK);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    daderud_test::CloseSystemHandle(never);
    daderud_test::CloseSystemHandle(done);
}

TEST_F(ComServerTest, AWaitOnAServersProcessEndsWithIt) {
    const LONG processId = Get(m_server.get(), u"ProcessId").lVal;
    void* process = daderud_test::OpenProcessToWait(static_cast<std::uint32_t>(processId));
    ASSERT_NE(process, nullptr);
    DWORD index = 99;
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 1, &process, &index), S_FALSE);
    EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, S_OK);
    m_server.Release();
    EXPECT_EQ(CoWaitForMultipleHandles(0, 30000, 1, &process, &index), S_OK);
    EXPECT_EQ(index, 0u);
    daderud_test::CloseSystemHandle(process);
}

TEST_F(ComServerTest, AWaitAnswersWhenTheTimePassesAndRefusesWhatItCannotWaitOn) {
    void* never = daderud_test::NewEvent();
    const WaitHandle handles[] = {never};
    DWORD index = 99;
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 1, handles, &index), S_FALSE);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 20, 1, handles, &index), S_FALSE);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 0, handles, &index), E_INVALIDARG);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 1, nullptr, &index), E_INVALIDARG);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 1, handles, nullptr), E_POINTER);
    // A handle that has been closed is none: the system's answer is its error of the wait.
    void* closed = daderud_test::NewEvent();
    daderud_test::CloseSystemHandle(closed);
    EXPECT_EQ(CoWaitForMultipleHandles(0, 0, 1, &closed, &index),
              MakeHResult(0x80070006));  // ERROR_INVALID_HANDLE
    // A thread without COM does not wait.
    HRESULT withoutCom = S_OK;
    std::thread([&] { withoutCom = CoWaitForMultipleHandles(0, 0, 1, handles, &index); }).join();
    EXPECT_EQ(withoutCom, CO_E_NOTINITIALIZED);
    daderud_test::CloseSystemHandle(never);
}

}  // namespace
