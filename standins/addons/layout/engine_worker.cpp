#include "standins/addons/layout/engine_worker.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string Seconds(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A whole block through a socket, one way or the other; false when the other end has gone.
bool Whole(int fd, char* p, std::size_t size, bool sending) {
    while (size > 0) {
        const ssize_t n = sending ? send(fd, p, size, MSG_NOSIGNAL) : read(fd, p, size);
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
bool SendAll(int fd, const void* data, std::size_t size) {
    return Whole(fd, const_cast<char*>(static_cast<const char*>(data)), size, true);
}
bool ReceiveAll(int fd, void* data, std::size_t size) {
    return Whole(fd, static_cast<char*>(data), size, false);
}

// A worker's life: each request answered, until its parent goes.
[[noreturn]] void ServeRequests(int fd, EngineWorker::Handler handler) {
    for (;;) {
        std::size_t size = 0;
        if (!ReceiveAll(fd, &size, sizeof size) || size > (std::size_t{1} << 31)) {
            _exit(0);
        }
        std::string bytes(size, '\0');
        if (!ReceiveAll(fd, bytes.data(), size)) {
            _exit(0);
        }
        const std::vector<double> out = handler(bytes);
        const std::size_t count = out.size();
        if (!SendAll(fd, &count, sizeof count) ||
            !SendAll(fd, out.data(), count * sizeof(double))) {
            _exit(0);
        }
    }
}

}  // namespace

bool EngineWorker::Send(const std::string& bytes, std::string& message) {
    const std::size_t size = bytes.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if ((m_pid < 0 || m_owner != getpid()) && !Start(message)) {
            return false;
        }
        if (SendAll(m_fd, &size, sizeof size) && SendAll(m_fd, bytes.data(), size)) {
            return true;
        }
        End();  // gone since its last answer: once more with a new one
    }
    message = "the layout engine could not be handed the page";
    return false;
}

WorkerAnswer EngineWorker::Finish(std::chrono::steady_clock::time_point deadline,
                                  double deadlineSeconds, std::vector<double>& numbers) {
    WorkerAnswer run;
    std::string bytes;
    std::size_t count = 0;
    bool complete = false;
    bool gone = false;
    while (!complete && !gone) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            gone = true;
        }
        if (ready > 0) {
            char buffer[65536];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                gone = true;
            }
        }
        // Each whole answer at the front: passed over while unwanted, else the one sought.
        while (!complete && bytes.size() >= sizeof count) {
            std::memcpy(&count, bytes.data(), sizeof count);
            if (count > (std::size_t{1} << 28)) {
                gone = true;  // not an answer: the worker is not to be trusted
                break;
            }
            const std::size_t size = sizeof count + count * sizeof(double);
            if (bytes.size() < size) {
                break;
            }
            if (m_unwanted > 0) {
                --m_unwanted;
                bytes.erase(0, size);
            } else {
                complete = true;
            }
        }
    }
    if (!complete || bytes.size() != sizeof count + count * sizeof(double)) {
        End();
        if (run.timedOut) {
            run.message = "the layout engine took longer than " + Seconds(deadlineSeconds) + " s";
        } else if (bytes.size() < sizeof count) {
            run.message = "the layout engine failed";
        } else {
            run.message = "the layout engine's answer was cut short";
        }
        return run;
    }
    numbers.resize(count);
    std::memcpy(numbers.data(), bytes.data() + sizeof count, count * sizeof(double));
    run.ok = true;
    return run;
}

void EngineWorker::Forget() {
    if (m_pid > 0 && m_owner == getpid()) {
        ++m_unwanted;
    }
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
        const int fd = dup2(fds[1], 3);
        if (fd != 3) {
            _exit(2);
        }
        close_range(4, ~0U, 0);
        const char ready = 1;
        if (!SendAll(3, &ready, 1)) {
            _exit(2);
        }
        ServeRequests(3, m_handler);
    }
    close(fds[1]);
    // Started once it says it holds nothing else of this process's.
    char ready = 0;
    if (!ReceiveAll(fds[0], &ready, 1)) {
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
