// The running object table: a server found while it runs, and never after it has gone.

#include <signal.h>

#include "platform/com/dispatch_object.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;

using RunningObjectTest = ComRuntimeTest;

constexpr IID IID_Missing = MakeGuid("0BADF00D-0000-0000-0000-000000000000");

TEST_F(RunningObjectTest, FoundWhileTheServerRunsAndNotAfterItDied) {
    IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    EXPECT_EQ(nullptr, unknown);

    daderud_test::ChildProcess server = StartServer();
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_EQ(server.pid, LongOf(app.get(), u"Pid"));

    m_bus.Kill(server);
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown))
        << "a dead server is never running";
    EXPECT_EQ(nullptr, unknown);
}

TEST_F(RunningObjectTest, QuitGivesUpTheRegistrationBeforeItAnswers) {
    daderud_test::ChildProcess server = StartServer();
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_EQ(S_OK, Call(app.get(), u"Quit", DISPATCH_METHOD));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    EXPECT_EQ(0, m_bus.WaitExit(server));
}

TEST_F(RunningObjectTest, TheProxyAnswersForTheInterfacesItWasSent) {
    daderud_test::ChildProcess server = StartServer();
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(S_OK, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    // With the server gone, only what the proxy knows by itself still answers: the
    // interfaces came with the reference, so no question crosses.
    m_bus.Kill(server);
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_ITestApp}) {
        CComPtr<IUnknown> other;
        EXPECT_EQ(S_OK, unknown.QueryInterface(iid, other));
        EXPECT_EQ(unknown.get(), other.get()) << "one identity";
    }
    CComPtr<IUnknown> missing;
    EXPECT_EQ(E_NOINTERFACE, unknown.QueryInterface(IID_Missing, missing));
    CComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, unknown.QueryInterface(IID_IDispatch, app));
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
}

TEST_F(RunningObjectTest, ARestartedServerIsNotTheOldOne) {
    daderud_test::ChildProcess first = StartServer();
    CComPtr<IDispatch> old = Attach();
    ASSERT_TRUE(old);
    m_bus.Kill(first);
    daderud_test::ChildProcess second = StartServer();
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(old.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result))
        << "the old proxy must not reach the new server";
    CComPtr<IDispatch> fresh = Attach();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(second.pid, LongOf(fresh.get(), u"Pid"));
}

// An object this process serves, registered in the running object table.
class Local : public CDispatchObject {
public:
    Local() {
        AddInterface(IID_ITestApp);
        AddMethod(u"Ping", [this](DispatchArgs, VARIANT* result, EXCEPINFO*) {
            PutLong(result, ++m_pings);
            return S_OK;
        });
    }
    int m_pings = 0;
};

TEST_F(RunningObjectTest, AnObjectOfThisProcessIsFoundAsItself) {
    CComPtr<Local> local;
    local.Attach(new Local);
    DWORD cookie = 0;
    ASSERT_EQ(S_OK,
              RegisterActiveObject(local.get(), CLSID_TestClient, ACTIVEOBJECT_STRONG, &cookie));
    EXPECT_TRUE(m_bus.WaitForName(com_internal::ActiveBusName(CLSID_TestClient), true));
    CComPtr<IUnknown> found;
    ASSERT_EQ(S_OK, GetActiveObject(CLSID_TestClient, nullptr, &found));
    EXPECT_EQ(static_cast<IUnknown*>(local.get()), found.get()) << "no proxy for our own";
    EXPECT_EQ(S_OK, RevokeActiveObject(cookie, nullptr));
    EXPECT_EQ(E_INVALIDARG, RevokeActiveObject(cookie, nullptr)) << "revoked once";
    found.Release();
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestClient, nullptr, &found));
    EXPECT_TRUE(m_bus.OwnerOf(com_internal::ActiveBusName(CLSID_TestClient)).empty())
        << "the name is given up with the last registration";
}

TEST_F(RunningObjectTest, ATwinServerTakesOverWhenTheFirstGoes) {
    daderud_test::ChildProcess first = StartServer();
    daderud_test::ChildProcess second = m_bus.Start(DADERUD_COM_TEST_SERVER, {"com-test-server"});
    // The second waits in the name's queue; it answers once the first has gone.
    const std::string name = com_internal::ActiveBusName(CLSID_TestServer);
    EXPECT_EQ(first.pid, m_bus.ProcessOf(m_bus.OwnerOf(name)));
    m_bus.Kill(first);
    ASSERT_TRUE(m_bus.WaitFor([&] { return m_bus.ProcessOf(m_bus.OwnerOf(name)) == second.pid; }));
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_EQ(second.pid, LongOf(app.get(), u"Pid"));
}

}  // namespace
