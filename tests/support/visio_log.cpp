#include "tests/support/visio_log.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace daderud_test {

namespace {

// A descriptor that becomes readable when the process ends, or -1 when there is no such
// process.
int OpenProcess(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool Ended(int pidfd, int timeoutMs) {
    pollfd entry{pidfd, POLLIN, 0};
    for (;;) {
        const int n = poll(&entry, 1, timeoutMs);
        if (n >= 0) {
            return n > 0;
        }
        if (errno != EINTR) {
            return true;
        }
    }
}

}  // namespace

std::vector<VisioLogLine> VisioLog::Lines() const {
    std::vector<VisioLogLine> lines;
    std::ifstream in(m_file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        VisioLogLine entry;
        entry.pid = static_cast<pid_t>(std::strtol(line.substr(0, space).c_str(), nullptr, 10));
        entry.text = space == std::string::npos ? std::string() : line.substr(space + 1);
        lines.push_back(std::move(entry));
    }
    return lines;
}

std::vector<std::string> VisioLog::Texts(std::string_view prefix) const {
    std::vector<std::string> texts;
    for (const VisioLogLine& line : Lines()) {
        if (std::string_view(line.text).starts_with(prefix)) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

int VisioLog::Count(std::string_view prefix) const {
    return static_cast<int>(Texts(prefix).size());
}

std::vector<pid_t> VisioLog::Started() const {
    std::vector<pid_t> pids;
    for (const VisioLogLine& line : Lines()) {
        // "start" followed by the program's arguments, each quoted.
        if (line.text == "start" || std::string_view(line.text).starts_with("start \"")) {
            pids.push_back(line.pid);
        }
    }
    return pids;
}

bool ProcessRuns(pid_t pid) {
    const int fd = OpenProcess(pid);
    if (fd < 0) {
        return false;
    }
    const bool ended = Ended(fd, 0);
    close(fd);
    return !ended;
}

bool WaitForEnd(pid_t pid) {
    constexpr int kBoundMs = 30000;
    const int fd = OpenProcess(pid);
    if (fd < 0) {
        return true;
    }
    const bool ended = Ended(fd, kBoundMs);
    close(fd);
    return ended;
}

void EndProcess(pid_t pid) {
    const int fd = OpenProcess(pid);
    if (fd < 0) {
        return;
    }
    if (!Ended(fd, 0)) {
        syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        Ended(fd, -1);
    }
    close(fd);
    // A child of this process is reaped here; anyone else's is not ours to reap.
    waitpid(pid, nullptr, WNOHANG);
}

}  // namespace daderud_test
