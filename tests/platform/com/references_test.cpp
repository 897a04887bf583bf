// References across processes: released by the last proxy reference, and freed when a client
// leaves the bus without releasing.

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

}  // namespace
