#include "tests/support/test_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/com/com_bus.h"

extern char** environ;

namespace daderud_test {

namespace {

namespace fs = std::filesystem;

constexpr int kLimitMs =
    static_cast<int>(std::chrono::milliseconds(TestProcesses::kEventLimit).count());

struct ProcStat {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
};

std::vector<ProcStat> AllProcesses() {
    std::vector<ProcStat> all;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return all;
    }
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != 0 || pid <= 0) {
            continue;
        }
        // A process may go while it is read: then it is not there.
        const std::string file = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        ::close(fd);
        if (n <= 0) {
            continue;
        }
        const std::string text(buffer, static_cast<std::size_t>(n));
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 4 >= text.size()) {
            continue;
        }
        ProcStat s;
        s.pid = static_cast<pid_t>(pid);
        s.state = text[close + 2];
        s.parent = static_cast<pid_t>(std::strtol(text.c_str() + close + 4, nullptr, 10));
        all.push_back(s);
    }
    ::closedir(proc);
    return all;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n > 0;
    }
}

int StatusOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

TestProcesses::TestProcesses()
    : m_registry("DADERUD_REGISTRY_DIR", (m_dir.path() / "registry").string()) {
    // Orphans of the test (servers whose starter has gone) become children of the test.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

TestProcesses::~TestProcesses() {
    // End every process left, the orphans that came to this process included.
    for (int round = 0; round < 20; ++round) {
        std::vector<pid_t> children;
        const pid_t self = ::getpid();
        for (const ProcStat& s : AllProcesses()) {
            if (s.parent == self) {
                children.push_back(s.pid);
            }
        }
        if (children.empty()) {
            break;
        }
        for (pid_t pid : children) {
            ::kill(pid, SIGKILL);
        }
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
}

ChildProcess TestProcesses::Start(const std::string& program,
                                  const std::vector<std::string>& args) {
    ChildProcess child;
    int in[2];
    int out[2];
    int failed[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(failed, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        return child;
    }
    const std::string errFile = (Folder() / ("child" + std::to_string(m_started++) + ".err"));
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (std::string& a : store) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    // Forked by hand, so that the child dies with the test even when the test dies without
    // its destructors (an abort): nothing it started outlives it.
    child.pid = ::fork();
    if (child.pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || err < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), environ);
        const int error = errno;
        ssize_t ignored = ::write(failed[1], &error, sizeof(error));
        (void)ignored;
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(failed[1]);
    child.input = in[1];
    child.output = out[0];
    int error = 0;
    const bool execFailed = child.pid > 0 && ::read(failed[0], &error, sizeof(error)) > 0;
    ::close(failed[0]);
    if (child.pid < 0 || execFailed) {
        ADD_FAILURE() << "cannot start " << program << ": "
                      << std::strerror(child.pid < 0 ? errno : error);
        if (child.pid > 0) {
            ::waitpid(child.pid, nullptr, 0);
        }
        child.pid = -1;
    }
    return child;
}

std::string TestProcesses::ReadLine(const ChildProcess& child) {
    std::string line;
    for (;;) {
        if (!WaitReadable(child.output, kLimitMs)) {
            ADD_FAILURE() << "no line from process " << child.pid;
            return line;
        }
        char c = 0;
        const ssize_t n = ::read(child.output, &c, 1);
        if (n <= 0 || c == '\n') {
            return line;
        }
        line += c;
    }
}

void TestProcesses::CloseChild(ChildProcess& child) {
    for (int* fd : {&child.input, &child.output}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

int TestProcesses::WaitExit(ChildProcess& child) {
    if (child.pid <= 0) {
        return -1;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
    if (pidfd < 0 || !WaitReadable(pidfd, kLimitMs)) {
        if (pidfd >= 0) {
            ::close(pidfd);
        }
        ADD_FAILURE() << "process " << child.pid << " did not exit";
        return -1;
    }
    ::close(pidfd);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    child.pid = -1;
    CloseChild(child);
    return StatusOf(status);
}

void TestProcesses::Kill(ChildProcess& child) {
    if (child.pid > 0) {
        ::kill(child.pid, SIGKILL);
        WaitExit(child);
    }
}

std::vector<pid_t> TestProcesses::RunningChildren() const {
    std::vector<pid_t> running;
    const pid_t self = ::getpid();
    for (const ProcStat& s : AllProcesses()) {
        if (s.parent == self && s.state != 'Z' && s.pid != m_daemon) {
            running.push_back(s.pid);
        }
    }
    return running;
}

TestBus::TestBus() {
    const fs::path socket = Folder() / "bus.socket";
    const fs::path config = Folder() / "bus.conf";
    {
        std::ofstream out(config);
        out << com_internal::BusConfiguration(socket);
    }
    ChildProcess daemon = Start(DADERUD_DBUS_DAEMON_PATH,
                                {"dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                 "--nopidfile", "--nosyslog", "--print-address=1"});
    m_daemon = daemon.pid;
    m_address = ReadLine(daemon);
    CloseChild(daemon);
    if (m_address.empty()) {
        ADD_FAILURE() << "the test bus did not start";
    }
    m_busSetting.emplace("DADERUD_BUS_ADDRESS", m_address);
    m_watch = std::make_unique<BusWatch>(m_address);
}

TestBus::~TestBus() = default;

void TestBus::Kill(ChildProcess& child) {
    if (child.pid <= 0) {
        return;
    }
    const std::string unique = UniqueNameOf(child.pid);
    TestProcesses::Kill(child);
    if (!unique.empty()) {
        EXPECT_TRUE(WaitForName(unique, false)) << "the bus did not see " << unique << " go";
    }
}

BusWatch::BusWatch(const std::string& address) {
    std::string error;
    m_bus = com_internal::ConnectBus(address, error);
    if (m_bus == nullptr) {
        ADD_FAILURE() << error;
    }
}

BusWatch::~BusWatch() {
    sd_bus_flush_close_unref(m_bus);
}

std::string BusWatch::OwnerOf(const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::string owner;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                           name.c_str()) >= 0) {
        const char* text = nullptr;
        if (sd_bus_message_read_basic(reply, 's', &text) > 0) {
            owner = text;
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return owner;
}

bool BusWatch::WaitFor(const std::function<bool()>& done) {
    struct Watch {
        bool changed = false;
    } watch;
    sd_bus_slot* slot = nullptr;
    sd_bus_add_match(
        m_bus, &slot, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
        [](sd_bus_message*, void* w, sd_bus_error*) {
            static_cast<Watch*>(w)->changed = true;
            return 0;
        },
        &watch);
    const auto deadline = std::chrono::steady_clock::now() + TestProcesses::kEventLimit;
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        watch.changed = false;
        while (!watch.changed && std::chrono::steady_clock::now() < deadline) {
            if (sd_bus_process(m_bus, nullptr) > 0) {
                continue;
            }
            sd_bus_wait(m_bus, 1000000);
        }
    }
    sd_bus_slot_unref(slot);
    return reached;
}

bool BusWatch::WaitForName(const std::string& name, bool owned) {
    return WaitFor([&] { return !OwnerOf(name).empty() == owned; });
}

pid_t BusWatch::ProcessOf(const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    pid_t pid = -1;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixProcessID", &error, &reply,
                           "s", name.c_str()) >= 0) {
        std::uint32_t value = 0;
        if (sd_bus_message_read_basic(reply, 'u', &value) > 0) {
            pid = static_cast<pid_t>(value);
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return pid;
}

std::string BusWatch::UniqueNameOf(pid_t pid) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::vector<std::string> names;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListNames", &error, &reply, "") >= 0) {
        char** list = nullptr;
        if (sd_bus_message_read_strv(reply, &list) > 0) {
            for (char** n = list; *n != nullptr; ++n) {
                names.emplace_back(*n);
                std::free(*n);
            }
            std::free(list);
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    for (const std::string& n : names) {
        if (n[0] == ':' && ProcessOf(n) == pid) {
            return n;
        }
    }
    return std::string();
}

}  // namespace daderud_test
