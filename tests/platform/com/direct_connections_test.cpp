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

}  // namespace
