#pragma once
// Processes of one test, and the bus they meet on.
//
// TestProcesses gives a test its own registry folder and ends every process the test started,
// however it was started: the test process becomes a child subreaper, so that servers started
// through a short-lived intermediate (as activation starts them) become its children when
// orphaned, and on destruction every child left is killed and reaped.
//
// TestBus adds a message bus of the test's own: a dbus-daemon started with the runtime's bus
// configuration on a socket in the test's folder, its address in DADERUD_BUS_ADDRESS for the
// test and the programs it starts, and a connection of its own to watch bus names.
//
// Waits are on events (a bus name, a process exit, a pipe); each has a generous bound that only
// a broken test reaches, and then fails the test.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "tests/support/temp_dir.h"

struct sd_bus;

namespace daderud_test {

// A started program: its process, and the test's ends of its standard input and output.
struct ChildProcess {
    pid_t pid = -1;
    int input = -1;   // write end of the child's standard input
    int output = -1;  // read end of the child's standard output
};

class TestProcesses {
public:
    TestProcesses();
    virtual ~TestProcesses();
    TestProcesses(const TestProcesses&) = delete;
    TestProcesses& operator=(const TestProcesses&) = delete;

    const std::filesystem::path& Folder() const { return m_dir.path(); }

    // Starts program with args (args[0] is the program's name for itself), with the test's
    // environment; its standard error goes to a file in the folder.
    ChildProcess Start(const std::string& program, const std::vector<std::string>& args);
    // The next line the child writes (without its line break); empty at its end.
    std::string ReadLine(const ChildProcess& child);
    // Waits for the child to exit and reaps it; answers its exit status (128 + signal when
    // killed), or -1 when it did not exit in time.
    int WaitExit(ChildProcess& child);
    // Kills the child and waits for its exit.
    void Kill(ChildProcess& child);

    // The children of this process that are still running (zombies excluded), the bus
    // daemon excluded.
    std::vector<pid_t> RunningChildren() const;

    static constexpr std::chrono::seconds kEventLimit{30};

protected:
    void CloseChild(ChildProcess& child);
    pid_t m_daemon = -1;

private:
    TempDir m_dir;
    ScopedSetting m_registry;
    int m_started = 0;
};

// A connection of the test's own to a bus, to watch names and the processes behind them.
class BusWatch {
public:
    explicit BusWatch(const std::string& address);
    ~BusWatch();
    BusWatch(const BusWatch&) = delete;
    BusWatch& operator=(const BusWatch&) = delete;

    // The unique name that owns name, or empty.
    std::string OwnerOf(const std::string& name);
    // Waits until name is owned (owned true) or not (false); false when the bound passed.
    bool WaitForName(const std::string& name, bool owned);
    // Waits until done() holds, checking again whenever a bus name changes hands; false when
    // the bound passed.
    bool WaitFor(const std::function<bool()>& done);
    // The unique name of the connection of process pid, or empty.
    std::string UniqueNameOf(pid_t pid);
    // The process behind a connection (a unique or well-known name), or -1.
    pid_t ProcessOf(const std::string& name);

private:
    sd_bus* m_bus = nullptr;
};

class TestBus : public TestProcesses {
public:
    TestBus();
    ~TestBus() override;

    const std::string& Address() const { return m_address; }

    std::string OwnerOf(const std::string& name) { return m_watch->OwnerOf(name); }
    bool WaitForName(const std::string& name, bool owned) {
        return m_watch->WaitForName(name, owned);
    }
    bool WaitFor(const std::function<bool()>& done) { return m_watch->WaitFor(done); }
    std::string UniqueNameOf(pid_t pid) { return m_watch->UniqueNameOf(pid); }
    pid_t ProcessOf(const std::string& name) { return m_watch->ProcessOf(name); }
    // Kills the child and waits until the bus has seen its connection go (and with it every
    // name it owned).
    void Kill(ChildProcess& child);

private:
    std::string m_address;
    std::optional<ScopedSetting> m_busSetting;
    std::unique_ptr<BusWatch> m_watch;
};

}  // namespace daderud_test
