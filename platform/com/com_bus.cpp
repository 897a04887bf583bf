#include "platform/com/com_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/afx/runtime_folder.h"
#include "platform/afx/settings.h"
#include "platform/com/com_wire.h"

extern char** environ;

namespace com_internal {

namespace {

namespace fs = std::filesystem;

// How long a starting bus may take to tell its address.
constexpr int kDaemonStartMs = 10000;

std::string Reason(int err) {
    return std::strerror(err);
}

// Closes a descriptor when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A D-Bus address value: every byte outside the optionally escaped set as %XX.
std::string AddressEscaped(const std::string& text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || std::strchr("-_/.\\*", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool WriteWhole(const fs::path& file, const std::string& text, std::string& error) {
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    ::chmod(temporary.c_str(), 0600);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + Reason(errno);
        return false;
    }
    return true;
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts a dbus-daemon of ours on socket, as a daemon of its own; answers its address.
bool StartDaemon(const fs::path& folder, std::string& address, std::string& error) {
    const fs::path socket = folder / "bus.socket";
    const fs::path config = folder / "bus.conf";
    ::unlink(socket.c_str());
    if (!WriteWhole(config, BusConfiguration(socket), error)) {
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "cannot make a pipe: " + Reason(errno);
        return false;
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    // The daemon writes its address to its descriptor 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    std::string configArg = "--config-file=" + config.string();
    std::string program = GetSetting("DADERUD_DBUS_DAEMON").value_or("dbus-daemon");
    std::string forkArg = "--fork";
    std::string noPid = "--nopidfile";
    std::string noSyslog = "--nosyslog";
    std::string printArg = "--print-address=3";
    char* argv[] = {program.data(),  configArg.data(), forkArg.data(), noPid.data(),
                    noSyslog.data(), printArg.data(),  nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    writeEnd.reset();
    if (spawned != 0) {
        error = "cannot start " + program + ": " + Reason(spawned);
        return false;
    }
    // The address ends with a line break.
    std::string text;
    pollfd p{readEnd.get(), POLLIN, 0};
    while (text.find('\n') == std::string::npos) {
        const int ready = ::poll(&p, 1, kDaemonStartMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[256];
        const ssize_t n = ready > 0 ? ::read(readEnd.get(), buffer, sizeof(buffer)) : 0;
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // The first process leaves once the daemon has gone on its own.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || end == 0) {
        error = program + " did not start a bus (see " + config.string() + ")";
        return false;
    }
    address = text.substr(0, end);
    return WriteWhole(folder / "bus.address", address + "\n", error);
}

sd_bus* OpenPrivateBus(std::string& address, std::string& error) {
    fs::path folder;
    if (!PrivateBusFolder(folder, error)) {
        return nullptr;
    }
    const fs::path lockFile = folder / "bus.lock";
    Fd lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) {
        error = "cannot lock " + lockFile.string() + ": " + Reason(errno);
        return nullptr;
    }
    // The recorded bus, when it is this folder's own and still answers.
    std::string recorded = ReadWhole(folder / "bus.address");
    if (const std::size_t end = recorded.find('\n'); end != std::string::npos) {
        recorded.resize(end);
    }
    if (!recorded.empty() && IsFoldersOwnBus(recorded, folder)) {
        std::string ignored;
        if (sd_bus* bus = ConnectBus(recorded, ignored)) {
            address = recorded;
            return bus;
        }
    }
    if (!StartDaemon(folder, address, error)) {
        return nullptr;
    }
    return ConnectBus(address, error);
}

}  // namespace

bool IsFoldersOwnBus(const std::string& address, const fs::path& folder) {
    // "unix:path=<socket>", optionally followed by the daemon's ",guid=<hex>".
    const fs::path socket = folder / "bus.socket";
    const std::string expected = "unix:path=" + AddressEscaped(socket.string());
    if (address.compare(0, expected.size(), expected) != 0) {
        return false;
    }
    const std::string rest = address.substr(expected.size());
    if (!rest.empty()) {
        constexpr std::string_view kGuid = ",guid=";
        if (rest.compare(0, kGuid.size(), kGuid) != 0 || rest.size() == kGuid.size() ||
            rest.find_first_not_of("0123456789abcdefABCDEF", kGuid.size()) != std::string::npos) {
            return false;
        }
    }
    // The socket itself, not a link to another one, and the user's own.
    struct stat st {};
    return ::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

bool DaemonRunsAs(sd_bus* bus, uid_t user, std::string& error) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(sd_bus_get_fd(bus), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof(peer)) {
        error = "cannot tell who runs the message bus: it is not reached through a local socket";
        return false;
    }
    if (peer.uid != user) {
        error = "the message bus is run by user " + std::to_string(peer.uid) +
                ", not by this user (" + std::to_string(user) + "); it is not used";
        return false;
    }
    return true;
}

std::string BusConfiguration(const fs::path& socket) {
    // Only this user can reach the socket's folder; the bus itself lets every connection own
    // names and call every object, as a session bus does. The limits are set here rather than
    // left to the daemon's defaults: a message may have kMaxMessageBytes (senders refuse larger
    // ones, com_wire.h), a connection may queue a few of them each way, and the daemon's reply
    // timeout is longer than any call's deadline, which the caller keeps (com_runtime.h).
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <keep_umask/>\n"
           "  <listen>unix:path=" +
           XmlEscaped(AddressEscaped(socket.string())) +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "  <limit name=\"max_message_size\">" +
           std::to_string(kMaxMessageBytes) +
           "</limit>\n"
           "  <limit name=\"max_incoming_bytes\">" +
           std::to_string(4 * kMaxMessageBytes) +
           "</limit>\n"
           "  <limit name=\"max_outgoing_bytes\">" +
           std::to_string(4 * kMaxMessageBytes) +
           "</limit>\n"
           "  <limit name=\"max_message_unix_fds\">16</limit>\n"
           "  <limit name=\"max_connections_per_user\">1024</limit>\n"
           "  <limit name=\"max_replies_per_connection\">1024</limit>\n"
           "  <limit name=\"auth_timeout\">30000</limit>\n"
           "  <limit name=\"reply_timeout\">86400000</limit>\n"
           "</busconfig>\n";
}

bool PrivateBusFolder(fs::path& folder, std::string& error) {
    if (!UserRuntimeFolder(folder, error)) {
        error += "; the message bus is not started there";
        return false;
    }
    return true;
}

sd_bus* ConnectBus(const std::string& address, std::string& error) {
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r >= 0) {
        r = sd_bus_set_address(bus, address.c_str());
    }
    if (r >= 0) {
        r = sd_bus_set_bus_client(bus, 1);
    }
    if (r >= 0) {
        r = sd_bus_start(bus);
    }
    const char* unique = nullptr;
    if (r >= 0) {
        // Waits for the bus's greeting, so that a dead bus is told apart from a live one.
        r = sd_bus_get_unique_name(bus, &unique);
    }
    if (r < 0) {
        error = "cannot connect to the message bus at " + address + ": " + Reason(-r);
        sd_bus_unref(bus);
        return nullptr;
    }
    // Whatever named the bus, its daemon must be this user's.
    std::string who;
    if (!DaemonRunsAs(bus, ::geteuid(), who)) {
        error = address + ": " + who;
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

sd_bus* OpenBus(std::string& address, std::string& error) {
    if (auto own = GetSetting("DADERUD_BUS_ADDRESS")) {
        address = *own;
        return ConnectBus(address, error);
    }
    if (auto session = GetSetting("DBUS_SESSION_BUS_ADDRESS")) {
        address = *session;
        return ConnectBus(address, error);
    }
    return OpenPrivateBus(address, error);
}

}  // namespace com_internal
