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
    PassOverUnwanted();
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
    std::size_t size = 0;
    bool gone = false;
    while ((size = WholeAnswer()) == 0 && !gone) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        gone = ReadSome(static_cast<int>(std::min<long long>(left.count(), 1000))) < 0;
    }
    if (size == 0 || size == kNoAnswer || m_buffer.size() != size) {
        const bool nothing = m_buffer.size() < sizeof(std::size_t);
        End();
        if (run.timedOut) {
            run.message = "the layout engine took longer than " + Seconds(deadlineSeconds) + " s";
        } else if (nothing) {
            run.message = "the layout engine failed";
        } else {
            run.message = "the layout engine's answer was cut short";
        }
        return run;
    }
    numbers.resize((size - sizeof(std::size_t)) / sizeof(double));
    std::memcpy(numbers.data(), m_buffer.data() + sizeof(std::size_t),
                numbers.size() * sizeof(double));
    m_buffer.clear();
    run.ok = true;
    return run;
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

std::size_t EngineWorker::WholeAnswer() {
    for (;;) {
        std::size_t count = 0;
        if (m_buffer.size() < sizeof count) {
            return 0;
        }
        std::memcpy(&count, m_buffer.data(), sizeof count);
        if (count > (std::size_t{1} << 28)) {
            return kNoAnswer;  // not an answer: the worker is not to be trusted
        }
        const std::size_t size = sizeof count + count * sizeof(double);
        if (m_buffer.size() < size) {
            return 0;
        }
        if (m_unwanted == 0) {
            return size;
        }
        --m_unwanted;
        m_buffer.erase(0, size);
    }
}

void EngineWorker::PassOverUnwanted() {
    while (m_unwanted > 0) {
        if (WholeAnswer() == kNoAnswer) {
            break;
        }
        if (m_unwanted == 0 || ReadSome(0) <= 0) {
            break;
        }
    }
    if (m_unwanted > 0) {
        End();  // still at work on an answer no one wants: a new worker starts sooner
    }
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
