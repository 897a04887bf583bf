// Starting the server of a class: the program named by the default value of the class's
// LocalServer32 key, split by Windows' command-line rules, its program mapped from its Windows
// path and started directly with "-Embedding" appended; then a bounded wait for its class
// object.
//
// Reaping: the server must outlive the client, and the client must not collect zombies. So the
// client forks a short-lived intermediate process, which starts the server and waits; the
// client opens a pidfd of the server while the intermediate (its parent) still lives, so the
// process id cannot be reused under it, then lets the intermediate go and reaps it. The server
// is then an orphan that the system (or the nearest child subreaper) reaps when it ends, and
// the client watches it through the pidfd: readable once it has exited.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/runtime_folder.h"
#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"
#include "platform/registry/registry.h"
#include "platform/win/command_line.h"
#include "platform/win/path_map.h"

extern char** environ;

namespace com_internal {

namespace {

// How long a killed server may take to go.
constexpr int kKillWaitMs = 5000;

// The default value of the class's LocalServer32 key; false when the key or the value is
// missing or is not a text.
bool LocalServerCommand(REFCLSID clsid, std::u16string& command) {
    const std::string text = GuidText(clsid);
    std::u16string key = u"CLSID\\" + std::u16string(text.begin(), text.end()) + u"\\LocalServer32";
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(h, nullptr, nullptr, &type, nullptr, &size);
    std::u16string value;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        value.resize(size / sizeof(char16_t) + 1);
        size = static_cast<DWORD>(value.size() * sizeof(char16_t));
        rc = RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()),
                              &size);
    }
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    value.resize(std::char_traits<char16_t>::length(value.c_str()));
    command = value;
    return true;
}

int PidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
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

// Starts program with args as an orphan of its own session; answers a pidfd of it, or -1 with
// errno set.
int StartDetached(const std::string& program, const std::vector<std::string>& args,
                  const std::string& busAddress) {
    // Everything the intermediate process needs is made before it forks: after fork it only
    // starts the server and writes to a pipe.
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The server joins the bus of its client.
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DADERUD_BUS_ADDRESS=", 20) != 0) {
            envStore.emplace_back(*e);
        }
    }
    envStore.push_back("DADERUD_BUS_ADDRESS=" + busAddress);
    std::vector<char*> envp;
    for (std::string& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    // The server's standard streams do not hold its client's: its output and errors, and those
    // of the programs it runs, go to the server log (runtime_folder.h), else nowhere.
    const std::filesystem::path logFile = ServerLogFile();
    const std::string log = logFile.empty() ? "/dev/null" : logFile.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int pidPipe[2] = {-1, -1};
    int goPipe[2] = {-1, -1};
    int result = -1;
    int error = 0;
    if (::pipe2(pidPipe, O_CLOEXEC) == 0 && ::pipe2(goPipe, O_CLOEXEC) == 0) {
        const pid_t intermediate = ::fork();
        if (intermediate == 0) {
            ::close(pidPipe[0]);
            ::close(goPipe[1]);
            struct {
                pid_t pid;
                int error;
            } started{0, 0};
            started.error = ::posix_spawn(&started.pid, program.c_str(), &actions, &attr,
                                          argv.data(), envp.data());
            ssize_t ignored = ::write(pidPipe[1], &started, sizeof(started));
            (void)ignored;
            char c = 0;
            ignored = ::read(goPipe[0], &c, 1);  // until the client has its pidfd
            ::_exit(0);
        }
        if (intermediate > 0) {
            ::close(pidPipe[1]);
            pidPipe[1] = -1;
            struct {
                pid_t pid;
                int error;
            } started{0, 0};
            ssize_t n = 0;
            do {
                n = ::read(pidPipe[0], &started, sizeof(started));
            } while (n < 0 && errno == EINTR);
            if (n == static_cast<ssize_t>(sizeof(started)) && started.error == 0) {
                result = PidfdOpen(started.pid);
                error = result < 0 ? errno : 0;
            } else {
                error = n == static_cast<ssize_t>(sizeof(started)) ? started.error : ECHILD;
            }
            ::close(goPipe[1]);
            goPipe[1] = -1;
            int status = 0;
            while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
            }
        } else {
            error = errno;
        }
    } else {
        error = errno;
    }
    for (int fd : {pidPipe[0], pidPipe[1], goPipe[0], goPipe[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    errno = error;
    return result;
}

struct NameWatch {
    bool owned = false;
};

int OnOwnerChanged(sd_bus_message* m, void* watch, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) > 0 && newOwner[0] != 0) {
        static_cast<NameWatch*>(watch)->owned = true;
    }
    return 0;
}

}  // namespace

HRESULT Apartment::Activate(REFCLSID clsid) {
    std::u16string command;
    if (!LocalServerCommand(clsid, command)) {
        return REGDB_E_CLASSNOTREG;
    }
    std::vector<std::u16string> split = SplitCommandLine(command);
    if (split.empty() || split[0].empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    std::vector<std::string> args;
    // The program as Windows finds it, whatever the case of its names.
    args.push_back(FindPathIgnoringCase(MapWindowsPath(CString(split[0].c_str()))).string());
    for (std::size_t i = 1; i < split.size(); ++i) {
        args.push_back(CString(split[i].c_str()).ToUtf8());
    }
    args.push_back("-Embedding");

    // Watch the class's name before the server can take it, then make sure nobody took it in
    // the meantime.
    const std::string name = ClassBusName(clsid);
    NameWatch watch;
    sd_bus_slot* slot = nullptr;
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
        name + "'";
    if (sd_bus_add_match(m_bus, &slot, rule.c_str(), OnOwnerChanged, &watch) < 0) {
        return CO_E_SERVER_EXEC_FAILURE;
    }
    struct SlotOwner {
        sd_bus_slot* slot;
        ~SlotOwner() { sd_bus_slot_unref(slot); }
    } owner{slot};
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int hasOwner = 0;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                           name.c_str()) >= 0) {
        sd_bus_message_read_basic(reply, 'b', &hasOwner);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    if (hasOwner != 0) {
        return S_OK;
    }

    const int pidfd = StartDetached(args[0], args, m_address);
    if (pidfd < 0) {
        std::fprintf(stderr, "daderud: cannot start the server %s: %s\n", args[0].c_str(),
                     std::strerror(errno));
        return CO_E_SERVER_EXEC_FAILURE;
    }
    const int fds[] = {pidfd};
    const WaitEnd end =
        Wait([&watch] { return watch.owned; }, Clock::now() + ActivationTimeout(), fds);
    if (end == WaitEnd::Done) {
        ::close(pidfd);
        return S_OK;
    }
    if (end != WaitEnd::Ready) {
        // It did not register in time: it is ended, so that no server is left running.
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        WaitReadable(pidfd, kKillWaitMs);
    }
    ::close(pidfd);
    return CO_E_SERVER_EXEC_FAILURE;
}

}  // namespace com_internal
