// References across processes: released by the last proxy reference, and freed when a client
// leaves the bus without releasing.

#include <unistd.h>

#include <thread>

#include "platform/com/dispatch_object.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;

class ReferencesTest : public ComRuntimeTest {
protected:
    void SetUp() override {
        ComRuntimeTest::SetUp();
        m_server = StartServer();
        m_app = Attach();
        ASSERT_TRUE(m_app);
    }
    void TearDown() override {
        m_app.Release();
        ComRuntimeTest::TearDown();
    }

    daderud_test::ChildProcess m_server;
    CComPtr<IDispatch> m_app;
};

TEST_F(ReferencesTest, TheLastProxyReferenceReleasesTheServersObject) {
    CComVariant first;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &first));
    CComVariant second;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &second));
    EXPECT_EQ(2, LongOf(m_app.get(), u"LiveChildren"));
    // The same object received twice is one proxy holding two of the server's references.
    CComVariant again;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {first}, &again));
    EXPECT_EQ(first.pdispVal, again.pdispVal);
    first.Clear();
    EXPECT_EQ(2, LongOf(m_app.get(), u"LiveChildren")) << "one local reference is left";
    again.Clear();
    EXPECT_EQ(1, LongOf(m_app.get(), u"LiveChildren"));
    second.Clear();
    EXPECT_EQ(0, LongOf(m_app.get(), u"LiveChildren"));
}

TEST_F(ReferencesTest, AClientThatLeavesWithoutReleasingLosesItsReferences) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "left on its own");
        daderud_test::ChildProcess client =
            m_bus.Start(DADERUD_COM_TEST_SERVER, {"com-test-server", "--client=3"});
        ASSERT_EQ("ready", m_bus.ReadLine(client));
        EXPECT_EQ(3, LongOf(m_app.get(), u"LiveChildren"));
        const std::string unique = m_bus.UniqueNameOf(client.pid);
        ASSERT_FALSE(unique.empty());
        if (killed) {
            m_bus.Kill(client);
        } else {
            ::close(client.input);  // it leaves without releasing anything
            client.input = -1;
            EXPECT_EQ(0, m_bus.WaitExit(client));
            ASSERT_TRUE(m_bus.WaitForName(unique, false));
        }
        // The bus told the server before it passes this call on.
        EXPECT_EQ(0, LongOf(m_app.get(), u"LiveChildren"));
    }
}

TEST_F(ReferencesTest, ProxiesOutliveTheirApartmentHarmlessly) {
    CComVariant child;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    CComPtr<IDispatch> app = m_app;
    m_app.Release();
    CoUninitialize();
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
    child.Clear();
    app.Release();
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    // The server freed what the ended apartment held.
    m_app = Attach();
    ASSERT_TRUE(m_app);
    EXPECT_TRUE(m_bus.WaitFor([&] { return LongOf(m_app.get(), u"LiveChildren") == 0; }));
}

// COM state kept in an object that outlives the thread's apartment, as a static object outlives
// the main thread's: made before the thread's first CoInitialize, so it is destroyed after the
// apartment; it releases its proxy and uninitialises then.
struct LateHolder {
    CComPtr<IDispatch> proxy;
    HRESULT* initAfter = nullptr;
    ~LateHolder() {
        proxy.Release();
        CoUninitialize();
        CoUninitialize();
        *initAfter = CoInitialize(nullptr);
    }
};
thread_local LateHolder t_late;

TEST_F(ReferencesTest, StateThatOutlivesTheApartmentIsReleasedHarmlessly) {
    HRESULT initAfter = S_OK;
    HRESULT attached = E_FAIL;
    std::thread([&] {
        t_late.initAfter = &initAfter;
        if (CoInitialize(nullptr) != S_OK) {
            return;
        }
        CComPtr<IUnknown> unknown;
        attached = GetActiveObject(CLSID_TestServer, nullptr, &unknown);
        if (unknown) {
            unknown.QueryInterface(IID_ITestApp, t_late.proxy);
        }
        // The thread ends without CoUninitialize: its apartment goes with the thread.
    }).join();
    ASSERT_EQ(S_OK, attached);
    EXPECT_EQ(E_UNEXPECTED, initAfter) << "the ended thread has no apartment to enter";
}

}  // namespace

namespace {

using namespace com_test;

// An object of the test process that hands one object on, then forgets it.
class Handing : public CDispatchObject {
public:
    explicit Handing(IDispatch* object) : m_object(object) {
        AddMethod(u"Ping", [this](DispatchArgs, VARIANT* result, EXCEPINFO*) {
            PutObject(result, m_object.get());
            m_object.Release();
            return S_OK;
        });
    }
    CComPtr<IDispatch> m_object;
};

TEST_F(ReferencesTest, AReferenceHandedToAThirdProcessKeepsTheObject) {
    CComVariant child;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    CComPtr<Handing> handing;
    handing.Attach(new Handing(child.pdispVal));
    child.Clear();
    DWORD cookie = 0;
    ASSERT_EQ(S_OK,
              RegisterActiveObject(handing.get(), CLSID_TestClient, ACTIVEOBJECT_STRONG, &cookie));
    // The helper asks this process for the object, which comes from the server: the server
    // learns that the helper holds it now.
    daderud_test::ChildProcess helper = m_bus.Start(
        DADERUD_COM_TEST_SERVER,
        {"com-test-server", "--call-active=" + com_internal::GuidText(CLSID_TestClient)});
    const int fds[] = {helper.output};
    DWORD index = 0;
    ASSERT_EQ(S_OK, CoWaitForMultipleHandles(0, 0xFFFFFFFF, 1, fds, &index));
    EXPECT_EQ("got", m_bus.ReadLine(helper));
    EXPECT_FALSE(handing->m_object) << "this process let go of it";
    EXPECT_EQ(1, LongOf(m_app.get(), u"LiveChildren")) << "the helper's reference keeps it";
    ASSERT_EQ(1, ::write(helper.input, "\n", 1));
    EXPECT_EQ(7, m_bus.WaitExit(helper)) << "the helper read \"child 1\"";
    EXPECT_TRUE(m_bus.WaitFor([&] { return LongOf(m_app.get(), u"LiveChildren") == 0; }));
    EXPECT_EQ(S_OK, RevokeActiveObject(cookie, nullptr));
}

}  // namespace
