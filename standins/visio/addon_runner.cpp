#include "standins/visio/addon_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/afx/cstring.h"

extern char** environ;

namespace visio_standin {

namespace {

HRESULT FromErrno(int error) {
    return static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

}  // namespace

HRESULT PollReadable(WaitHandle fd) {
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&entry, 1, -1);
        if (n > 0) {
            return S_OK;
        }
        if (n < 0 && errno != EINTR) {
            return FromErrno(errno);
        }
    }
}

AddonRun RunAddonProgram(const std::filesystem::path& program, std::u16string_view argument,
                         const std::vector<std::string>& extraArguments, const WaitReadable& wait) {
    AddonRun run;
    if (argument.find(u'\0') != std::u16string_view::npos) {
        run.hr = E_INVALIDARG;
        run.what = "cannot start: the argument holds a zero character";
        return run;
    }
    const std::string path = program.string();
    const std::string text = CString(argument).ToUtf8();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(const_cast<char*>(text.c_str()));
    for (const std::string& extra : extraArguments) {
        argv.push_back(const_cast<char*>(extra.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        run.hr = FromErrno(spawned);
        run.what = std::string("cannot start: ") + std::strerror(spawned);
        return run;
    }
    Descriptor exited{static_cast<int>(syscall(SYS_pidfd_open, pid, 0))};
    HRESULT waited = S_OK;
    if (exited.fd >= 0) {
        waited = wait ? wait(exited.fd) : PollReadable(exited.fd);
    }
    if (FAILED(waited)) {
        // Not waited for to its end (its time is up): it is ended, so that none is left.
        syscall(SYS_pidfd_send_signal, exited.fd, SIGKILL, nullptr, 0);
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != pid) {
        run.hr = FAILED(waited) ? waited : E_FAIL;
        run.what = "lost the add-on's process";
        return run;
    }
    if (waited == RPC_E_TIMEOUT) {
        run.hr = RPC_E_TIMEOUT;
        run.what = "did not end in time, ended";
    } else if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
        run.hr = run.exitStatus == 0 ? S_OK : E_FAIL;
        run.what = "exit " + std::to_string(run.exitStatus);
    } else {
        run.hr = E_FAIL;
        run.what = "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return run;
}

}  // namespace visio_standin
