// COM between processes against the bus it runs on: attaching to a running server and reading
// one property (GetActiveObject, QueryInterface, one property read, the release), one property
// read on an attached object (over the direct connection between the two processes, and over
// the bus as when either gives none), and one bare round trip to the same server through the
// bus daemon (a Peer Ping, which the server's bus library answers by itself) on a connection of
// its own.
//
// The benchmark starts a bus of its own and the test server on it, and ends both at exit.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/com/com_bus.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_wire.h"
#include "platform/com/variant.h"

extern char** environ;

namespace {

constexpr CLSID CLSID_TestServer = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F11");
constexpr IID IID_ITestApp = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F12");

pid_t Spawn(const std::vector<std::string>& args, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    }
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (std::string& a : store) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A bus and a running test server, for the whole run.
class Environment {
public:
    Environment() {
        char pattern[] = "/tmp/daderud-bench-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        const std::filesystem::path config = m_dir / "bus.conf";
        std::ofstream(config) << com_internal::BusConfiguration(m_dir / "bus.socket");
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            std::abort();
        }
        m_daemon = Spawn({DADERUD_DBUS_DAEMON_PATH, "--config-file=" + config.string(), "--nofork",
                          "--nopidfile", "--nosyslog", "--print-address=1"},
                         ends[1]);
        ::close(ends[1]);
        std::string address;
        char c = 0;
        while (::read(ends[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        ::close(ends[0]);
        m_address.emplace("DADERUD_BUS_ADDRESS", address);
        std::string error;
        m_raw = com_internal::ConnectBus(address, error);
        if (m_raw == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        m_server = Spawn({DADERUD_COM_TEST_SERVER}, -1);
        // Wait for the server's registration: the owner is asked again whenever a name
        // changes hands.
        const std::string name = com_internal::ActiveBusName(CLSID_TestServer);
        bool changed = false;
        sd_bus_slot* slot = nullptr;
        sd_bus_add_match(
            m_raw, &slot, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
            [](sd_bus_message*, void* flag, sd_bus_error*) {
                *static_cast<bool*>(flag) = true;
                return 0;
            },
            &changed);
        while (m_serverName.empty()) {
            sd_bus_error e = SD_BUS_ERROR_NULL;
            sd_bus_message* reply = nullptr;
            const char* owner = nullptr;
            if (sd_bus_call_method(m_raw, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "GetNameOwner", &e, &reply, "s",
                                   name.c_str()) >= 0 &&
                sd_bus_message_read_basic(reply, 's', &owner) > 0) {
                m_serverName = owner;
            }
            sd_bus_message_unref(reply);
            sd_bus_error_free(&e);
            for (changed = false; m_serverName.empty() && !changed;) {
                if (sd_bus_process(m_raw, nullptr) == 0) {
                    sd_bus_wait(m_raw, UINT64_MAX);
                }
            }
        }
        sd_bus_slot_unref(slot);
        CoInitialize(nullptr);
    }
    ~Environment() {
        CoUninitialize();
        sd_bus_flush_close_unref(m_raw);
        for (pid_t pid : {m_server, m_daemon}) {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    sd_bus* Raw() const { return m_raw; }
    const std::string& ServerName() const { return m_serverName; }

private:
    std::filesystem::path m_dir;
    pid_t m_daemon = -1;
    pid_t m_server = -1;
    std::optional<ScopedSetting> m_address;
    sd_bus* m_raw = nullptr;
    std::string m_serverName;
};

Environment& Env() {
    static Environment env;
    return env;
}

void BM_BareBusRoundTrip(benchmark::State& state) {
    Environment& env = Env();
    for (auto _ : state) {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(env.Raw(), env.ServerName().c_str(), "/",
                               "org.freedesktop.DBus.Peer", "Ping", &e, &reply, "") < 0) {
            state.SkipWithError("the ping failed");
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
    }
}
BENCHMARK(BM_BareBusRoundTrip);

void BM_AttachAndReadProperty(benchmark::State& state) {
    Env();
    for (auto _ : state) {
        IUnknown* unknown = nullptr;
        IDispatch* app = nullptr;
        VARIANT result;
        VariantInit(&result);
        if (FAILED(GetActiveObject(CLSID_TestServer, nullptr, &unknown)) ||
            FAILED(unknown->QueryInterface(IID_ITestApp, reinterpret_cast<void**>(&app))) ||
            FAILED(app->Invoke(u"Pid", DISPATCH_PROPERTYGET, nullptr, 0, &result, nullptr))) {
            state.SkipWithError("the attach failed");
        }
        benchmark::DoNotOptimize(result.lVal);
        if (app != nullptr) {
            app->Release();
        }
        if (unknown != nullptr) {
            unknown->Release();
        }
    }
}
BENCHMARK(BM_AttachAndReadProperty);

void BM_ReadPropertyOfAnAttachedObject(benchmark::State& state) {
    Env();
    // A new apartment, whose first call asks the server for a direct connection unless
    // direct connections are off.
    CoUninitialize();
    std::optional<ScopedSetting> overTheBus;
    if (state.range(0) == 0) {
        overTheBus.emplace("DADERUD_COM_DIRECT", "0");
    }
    CoInitialize(nullptr);
    IUnknown* unknown = nullptr;
    IDispatch* app = nullptr;
    if (FAILED(GetActiveObject(CLSID_TestServer, nullptr, &unknown)) ||
        FAILED(unknown->QueryInterface(IID_ITestApp, reinterpret_cast<void**>(&app)))) {
        state.SkipWithError("the attach failed");
        return;
    }
    for (auto _ : state) {
        VARIANT result;
        VariantInit(&result);
        app->Invoke(u"Pid", DISPATCH_PROPERTYGET, nullptr, 0, &result, nullptr);
        benchmark::DoNotOptimize(result.lVal);
    }
    app->Release();
    unknown->Release();
}
BENCHMARK(BM_ReadPropertyOfAnAttachedObject)->ArgName("direct")->Arg(1)->Arg(0);

}  // namespace
