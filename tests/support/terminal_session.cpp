#include "tests/support/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace daderud_test {

TerminalSession::TerminalSession(
    const std::string& program, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& environment) {
    // Everything the child needs is made before the fork: after it, the child only executes.
    std::map<std::string, std::string> values;
    for (char** e = environ; *e != nullptr; ++e) {
        if (const char* eq = std::strchr(*e, '=')) {
            values[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
        }
    }
    for (const auto& [name, value] : environment) {
        if (value) {
            values[name] = *value;
        } else {
            values.erase(name);
        }
    }
    std::vector<std::string> envTexts;
    for (const auto& [name, value] : values) {
        envTexts.push_back(name + "=" + value);
    }
    std::vector<std::string> argTexts = args;
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (std::string& t : texts) {
            p.push_back(t.data());
        }
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(argTexts);
    std::vector<char*> envp = pointers(envTexts);
    m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
    if (m_pid < 0) {
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (m_pid == 0) {
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
}

TerminalSession::~TerminalSession() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
}

bool TerminalSession::ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (m_ended) {
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd p{m_master, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
        return true;
    }
    if (ready <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n <= 0) {
        // The terminal reports EIO once the program has closed its side.
        m_ended = true;
        return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\r') {
            m_output += buffer[i];
        }
    }
    return true;
}

bool TerminalSession::ReadUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    for (;;) {
        const std::size_t at = m_output.find(text, m_seen);
        if (at != std::string::npos) {
            m_seen = at + text.size();
            return true;
        }
        if (!ReadSome(deadline)) {
            return false;
        }
    }
}

void TerminalSession::Type(const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

int TerminalSession::WaitExit() {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (ReadSome(deadline)) {
    }
    if (!m_ended) {
        return -1;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid) {
        return -1;
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace daderud_test
