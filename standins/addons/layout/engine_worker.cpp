// The Linux form of the engine's workers (engine_worker.h): a forked process on one end of a
// socket pair.

#include "standins/addons/layout/engine_worker.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

bool EngineWorker::Running() const {
    return m_pid > 0 && m_owner == getpid();
}

bool EngineWorker::Write(const std::string& block) {
    const char* p = block.data();
    std::size_t size = block.size();
    while (size > 0) {
        const ssize_t n = send(m_fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int EngineWorker::ReadSome(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready <= 0) {
        return ready < 0 && errno != EINTR ? -1 : 0;
    }
    char buffer[65536];
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
        m_buffer.append(buffer, static_cast<std::size_t>(n));
        return 1;
    }
    return n < 0 && errno == EINTR ? 0 : -1;
}

int EngineWorker::ReadAny(EngineWorker* const* workers, std::size_t count, int timeoutMs) {
    std::vector<pollfd> fds;
    for (std::size_t k = 0; k < count; ++k) {
        fds.push_back({workers[k]->m_fd, POLLIN, 0});
    }
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) {
        return 0;  // no socket to wait on: the first is taken as gone, and Finish says why
    }
    for (std::size_t k = 0; ready > 0 && k < count; ++k) {
        if (fds[k].revents != 0 && workers[k]->ReadSome(0) < 0) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void EngineWorker::End() {
    if (m_owner != getpid()) {
        return;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_pid > 0) {
        // Killed only while it is still this process's child: a worker that has gone and been
        // reaped by another (as a test ends every process it started) has left its number to
        // whatever process comes next.
        pid_t state = 0;
        while ((state = waitpid(m_pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (state == 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
    }
    m_unwanted = 0;
    m_buffer.clear();
}

bool EngineWorker::Start(std::string& message) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        message = std::string("no socket for the layout engine: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        message = std::string("the layout engine could not be started: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // The worker keeps its socket and the standard streams only, so that it holds no
        // other file, pipe or connection of its parent's open while it lives.
        if (dup2(fds[1], 3) != 3) {
            _exit(2);
        }
        close_range(4, ~0U, 0);
        const char ready = 1;
        if (send(3, &ready, 1, MSG_NOSIGNAL) != 1) {
            _exit(2);
        }
        std::FILE* in = fdopen(3, "rb");
        std::FILE* out = in == nullptr ? nullptr : fdopen(dup(3), "wb");
        _exit(out == nullptr ? 2 : ServeRequests(in, out, m_handler));
    }
    close(fds[1]);
    // Started once it says it holds nothing else of this process's.
    char ready = 0;
    ssize_t got = 0;
    while ((got = read(fds[0], &ready, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) {
        close(fds[0]);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        message = "the layout engine did not start";
        return false;
    }
    m_pid = child;
    m_fd = fds[0];
    m_owner = getpid();
    return true;
}
