// Direct connections between a client and a server: the calls on objects go over a connection
// of their own, not through the bus daemon; the connection belongs to the name that asked for
// it; and without one, calls go over the bus as before.

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"
#include "platform/com/com_bus.h"
#include "platform/com/com_proxy.h"
#include "tests/platform/com/com_runtime_fixture.h"
#include "tests/platform/com/counted_object.h"

namespace {

using namespace com_test;

// The runtime's calls the bus daemon carries, as a monitor of the bus sees them.
class BusMonitor {
public:
    explicit BusMonitor(const std::string& address) {
        int r = sd_bus_new(&m_bus);
        if (r >= 0) {
            r = sd_bus_set_address(m_bus, address.c_str());
        }
        if (r >= 0) {
            r = sd_bus_set_bus_client(m_bus, 1);
        }
        if (r >= 0) {
            r = sd_bus_set_monitor(m_bus, 1);
        }
        if (r >= 0) {
            r = sd_bus_start(m_bus);
        }
        sd_bus_error error = SD_BUS_ERROR_NULL;
        if (r >= 0) {
            const std::string rule =
                "type='method_call',interface='" + std::string(com_internal::kInterface) + "'";
            r = sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.Monitoring", "BecomeMonitor", &error,
                                   nullptr, "asu", 1, rule.c_str(), 0u);
        }
        EXPECT_GE(r, 0) << "cannot monitor the bus: " << (error.message ? error.message : "");
        sd_bus_error_free(&error);
    }
    ~BusMonitor() { sd_bus_close_unref(m_bus); }
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // The members of the calls carried since the last time, up to the next call of until.
    std::vector<std::string> CallsUntil(const std::string& until) {
        std::vector<std::string> seen;
        const auto limit =
            std::chrono::steady_clock::now() + daderud_test::TestProcesses::kEventLimit;
        while (std::chrono::steady_clock::now() < limit) {
            sd_bus_message* m = nullptr;
            const int r = sd_bus_process(m_bus, &m);
            if (r < 0) {
                break;
            }
            if (m != nullptr && sd_bus_message_is_method_call(m, nullptr, nullptr) <= 0) {
                sd_bus_message_unref(m);  // the bus's own signals to the monitor
            } else if (m != nullptr) {
                const char* member = sd_bus_message_get_member(m);
                seen.emplace_back(member == nullptr ? "" : member);
                sd_bus_message_unref(m);
                if (seen.back() == until) {
                    return seen;
                }
            } else if (r == 0) {
                sd_bus_wait(m_bus, 1000000);
            }
        }
        ADD_FAILURE() << "the bus carried no " << until;
        return seen;
    }

private:
    sd_bus* m_bus = nullptr;
};

bool Carried(const std::vector<std::string>& calls, const std::string& member) {
    return std::find(calls.begin(), calls.end(), member) != calls.end();
}

class DirectConnectionsTest : public ComRuntimeTest {
protected:
    // Calls of every kind, both ways: a property read, an object answered and called, an
    // object of this process called back by the server, and the releases of both.
    void UseTheServer(IDispatch* app) {
        EXPECT_LT(0, LongOf(app, u"Pid"));
        CComVariant child;
        ASSERT_EQ(S_OK, Call(app, u"Child", DISPATCH_METHOD, {}, &child));
        CComVariant name;
        ASSERT_EQ(S_OK, Call(child.pdispVal, u"Name", DISPATCH_PROPERTYGET, {}, &name));
        EXPECT_EQ(u"child 1", TextOf(name));
        child.Clear();
        EXPECT_EQ(0, LongOf(app, u"LiveChildren")) << "the release came before this call";
        auto tally = std::make_shared<Tally>();
        CComPtr<IDispatch> mine;
        mine.Attach(CountedObject::Create(tally));
        CComVariant answer;
        ASSERT_EQ(S_OK, Call(app, u"CallBack", DISPATCH_METHOD,
                             {CComVariant(mine.get()), CComVariant(u"Answer")}, &answer));
        EXPECT_EQ(42, answer.lVal);
        EXPECT_EQ(1, tally->refs) << "the server released ours before its answer";
    }
    // The server's unique name.
    std::string ServerName() {
        return m_bus.OwnerOf(com_internal::ActiveBusName(CLSID_TestServer));
    }
    // A call over the bus that marks where the calls of a step end.
    void Mark() {
        CComPtr<IUnknown> again;
        EXPECT_EQ(S_OK, GetActiveObject(CLSID_TestServer, nullptr, &again));
    }
};

TEST_F(DirectConnectionsTest, CallsOnObjectsGoOverADirectConnectionBothWays) {
    BusMonitor monitor(m_bus.Address());
    daderud_test::ChildProcess server = StartServer();
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    UseTheServer(app.get());
    EXPECT_TRUE(com_internal::Apartment::Current()->HasDirectConnection(ServerName()));
    Mark();
    // The bus found the server and carried the question for a connection, nothing else.
    std::vector<std::string> calls = monitor.CallsUntil("GetActiveObject");
    const std::vector<std::string> rest = monitor.CallsUntil("GetActiveObject");
    calls.insert(calls.end(), rest.begin(), rest.end());
    EXPECT_EQ((std::vector<std::string>{"GetActiveObject", "Connect", "GetActiveObject"}), calls);
    EXPECT_EQ(S_OK, Call(app.get(), u"Quit", DISPATCH_METHOD));
    EXPECT_EQ(0, m_bus.WaitExit(server));
}

TEST_F(DirectConnectionsTest, AServerKilledMidCallFailsTheCallAtOnce) {
    BusMonitor monitor(m_bus.Address());
    daderud_test::ChildProcess server = StartServer({"--crash-in=Echo"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_LT(0, LongOf(app.get(), u"Pid"));
    ASSERT_TRUE(com_internal::Apartment::Current()->HasDirectConnection(ServerName()));
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED,
              Call(app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(LONG{1})}, &result));
    EXPECT_EQ(128 + SIGKILL, m_bus.WaitExit(server));
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
    // The calls went over the direct connection: up to a call on a new server, the bus carried
    // none of them.
    [[maybe_unused]] daderud_test::ChildProcess next = StartServer();
    Mark();
    EXPECT_EQ("GetActiveObject", monitor.CallsUntil("GetActiveObject").front());
    EXPECT_EQ((std::vector<std::string>{"Connect", "GetActiveObject"}),
              monitor.CallsUntil("GetActiveObject"));
}

// Without a direct connection, because the server gives none or the client asks for none,
// every call goes over the bus and works as before.
TEST_F(DirectConnectionsTest, WithoutADirectConnectionCallsGoOverTheBus) {
    for (const bool serverGivesNone : {true, false}) {
        SCOPED_TRACE(serverGivesNone ? "the server gives none" : "the client asks for none");
        BusMonitor monitor(m_bus.Address());
        daderud_test::ChildProcess server;
        {
            std::optional<ScopedSetting> off;
            if (serverGivesNone) {
                off.emplace("DADERUD_COM_DIRECT", "0");
            }
            server = StartServer();
        }
        // Neither gives the other one: the server asks too, to call this process back.
        std::optional<ScopedSetting> clientOff;
        if (!serverGivesNone) {
            clientOff.emplace("DADERUD_COM_DIRECT", "0");
        }
        CComPtr<IDispatch> app = Attach();
        ASSERT_TRUE(app);
        UseTheServer(app.get());
        EXPECT_FALSE(com_internal::Apartment::Current()->HasDirectConnection(ServerName()));
        Mark();
        EXPECT_EQ("GetActiveObject", monitor.CallsUntil("GetActiveObject").front());
        const std::vector<std::string> calls = monitor.CallsUntil("GetActiveObject");
        EXPECT_TRUE(Carried(calls, "Invoke"));
        EXPECT_TRUE(Carried(calls, "Release"));
        EXPECT_EQ(S_OK, Call(app.get(), u"Quit", DISPATCH_METHOD));
        EXPECT_EQ(0, m_bus.WaitExit(server));
    }
}

// What a peer sees when it asks for a direct connection by hand, as a hostile one would.
class HandMadeConnectionTest : public DirectConnectionsTest {
protected:
    void SetUp() override {
        DirectConnectionsTest::SetUp();
        m_server = StartServer();
        m_app = Attach();
        ASSERT_TRUE(m_app);
        std::string error;
        m_raw = com_internal::ConnectBus(m_bus.Address(), error);
        ASSERT_NE(nullptr, m_raw) << error;
        m_serverName = ServerName();
    }
    void TearDown() override {
        sd_bus_close_unref(m_direct);
        sd_bus_flush_close_unref(m_raw);
        m_app.Release();
        DirectConnectionsTest::TearDown();
    }

    // Asks the server for a direct connection on the raw connection; answers the HRESULT, and
    // opens the client end in m_direct when there is one.
    HRESULT Ask() {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::int32_t hr = E_FAIL;
        if (sd_bus_call_method(m_raw, m_serverName.c_str(), com_internal::kServerPath,
                               com_internal::kInterface, "Connect", &e, &reply, "") >= 0 &&
            sd_bus_message_read_basic(reply, 'i', &hr) > 0 &&
            sd_bus_message_enter_container(reply, 'a', "h") > 0) {
            int fd = -1;
            if (sd_bus_message_read_basic(reply, 'h', &fd) > 0) {
                EXPECT_EQ(nullptr, m_direct);
                sd_bus_new(&m_direct);
                sd_bus_set_fd(m_direct, ::fcntl(fd, F_DUPFD_CLOEXEC, 3),
                              ::fcntl(fd, F_DUPFD_CLOEXEC, 3));
                EXPECT_GE(sd_bus_start(m_direct), 0);
            }
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return hr;
    }

    // Invoke of member on the object at path, on conn, with no arguments; the reply's HRESULT,
    // or E_FAIL when an error answered instead (no such object, for one). sender, when given,
    // is the sender the message claims.
    static HRESULT Read(sd_bus* conn, const std::string& destination, const std::string& path,
                        const char* member, const char* sender = nullptr,
                        WORD flags = DISPATCH_PROPERTYGET) {
        sd_bus_message* m = nullptr;
        sd_bus_message_new_method_call(conn, &m,
                                       destination.empty() ? nullptr : destination.c_str(),
                                       path.c_str(), com_internal::kInterface, "Invoke");
        sd_bus_message_append(m, "sqa(qv)b", member, flags, 0, 1);
        if (sender != nullptr) {
            EXPECT_GE(sd_bus_message_set_sender(m, sender), 0);
        }
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::int32_t hr = E_FAIL;
        if (sd_bus_call(conn, m, 0, &e, &reply) >= 0) {
            sd_bus_message_read_basic(reply, 'i', &hr);
        }
        sd_bus_message_unref(reply);
        sd_bus_message_unref(m);
        sd_bus_error_free(&e);
        return hr;
    }

    // The path of the application as the raw connection gets it, over the bus.
    std::string AppPathOfRaw() {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::int32_t hr = E_FAIL;
        com_internal::WireRef ref;
        if (sd_bus_call_method(m_raw, com_internal::ActiveBusName(CLSID_TestServer).c_str(),
                               com_internal::kServerPath, com_internal::kInterface,
                               "GetActiveObject", &e, &reply, "s",
                               com_internal::GuidText(CLSID_TestServer).c_str()) >= 0) {
            sd_bus_message_read_basic(reply, 'i', &hr);
            com_internal::ReadRef(reply, ref);
        }
        EXPECT_EQ(S_OK, hr);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return ref.path;
    }

    daderud_test::ChildProcess m_server;
    CComPtr<IDispatch> m_app;
    sd_bus* m_raw = nullptr;
    sd_bus* m_direct = nullptr;
    std::string m_serverName;
};

// The connection is the asker's unique name's, whatever its messages claim; its references are
// that name's, also those handed to it over the bus, and they go when it closes.
TEST_F(HandMadeConnectionTest, ADirectConnectionIsTheNameThatAskedForIt) {
    ASSERT_EQ(S_OK, Ask());
    ASSERT_NE(nullptr, m_direct);
    EXPECT_EQ(RPC_E_CALL_REJECTED, Ask()) << "one connection a name";

    // An object handed to this test's connection is no object to the other, even when its
    // messages name this test's connection as their sender.
    CComVariant child;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    const std::string childPath = dynamic_cast<com_internal::ComProxy*>(child.pdispVal)->Ref().path;
    const std::string mine = com_internal::Apartment::Current()->UniqueName();
    EXPECT_EQ(E_FAIL, Read(m_direct, "", childPath, "Name"));
    EXPECT_EQ(E_FAIL, Read(m_direct, "", childPath, "Name", mine.c_str()));
    EXPECT_EQ(E_FAIL, Read(m_raw, m_serverName, childPath, "Name"));

    // What the bus handed the asker answers on its direct connection.
    const std::string appPath = AppPathOfRaw();
    EXPECT_EQ(S_OK, Read(m_direct, "", appPath, "Pid"));
    EXPECT_EQ(S_OK, Read(m_direct, "", appPath, "Child", nullptr, DISPATCH_METHOD))
        << "a child held by the asker";
    EXPECT_EQ(2, LongOf(m_app.get(), u"LiveChildren"));

    // Closed, the asker's references go: the child it got, and the application it got over
    // the bus.
    m_direct = sd_bus_close_unref(m_direct);
    EXPECT_EQ(1, LongOf(m_app.get(), u"LiveChildren"));
    EXPECT_EQ(E_FAIL, Read(m_raw, m_serverName, appPath, "Pid"));
    EXPECT_EQ(RPC_E_CALL_REJECTED, Ask()) << "the name's connection has closed for good";
}

}  // namespace
