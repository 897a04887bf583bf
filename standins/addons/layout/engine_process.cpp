#include "standins/addons/layout/engine_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace graph_engine {

// The recipe's layout in a forked child, read back through a pipe, waiting at most the
// deadline. The process's Graphviz context is made before the fork, so that every child finds
// it ready instead of loading the plugins anew.
ApartRun LayOutApart(const Recipe& recipe, const char* engine, double deadlineSeconds) {
    ApartRun run;
    PrepareEngine();
    int fds[2];
    if (pipe(fds) != 0) {
        run.message = std::string("no pipe for the layout engine: ") + std::strerror(errno);
        return run;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        run.message =
            std::string("the layout engine could not be started: ") + std::strerror(errno);
        return run;
    }
    if (child == 0) {
        close(fds[0]);
        Layout layout;
        if (!LayOut(recipe, engine, layout)) {
            _exit(1);
        }
        const std::vector<double> out = layout.Flatten();
        const std::uint64_t count = out.size();
        const auto write_all = [&](const void* data, std::size_t size) {
            const char* p = static_cast<const char*>(data);
            while (size > 0) {
                const ssize_t n = write(fds[1], p, size);
                if (n <= 0) {
                    _exit(2);
                }
                p += n;
                size -= static_cast<std::size_t>(n);
            }
        };
        write_all(&count, sizeof count);
        write_all(out.data(), count * sizeof(double));
        _exit(0);
    }
    close(fds[1]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    std::string bytes;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0) {
            char buffer[65536];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ended = true;
            }
        }
    }
    close(fds[0]);
    if (!ended) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.timedOut) {
        run.message = DeadlineMessage(deadlineSeconds);
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.message = "the layout engine failed";
        return run;
    }
    TakeAnswer(bytes, recipe, run);
    return run;
}

}  // namespace graph_engine
