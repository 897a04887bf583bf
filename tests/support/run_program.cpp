#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace daderud_test {

namespace {

std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
    std::map<std::string, std::string> values;
    for (char** e = environ; *e != nullptr; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq != nullptr) {
            values[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            values[name] = *value;
        } else {
            values.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : values) {
        result.push_back(name + "=" + value);
    }
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) {
        p.push_back(t.data());
    }
    p.push_back(nullptr);
    return p;
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, const ProgramOptions& options) {
    return StartedProgram(program, args, scratch, options).Wait();
}

StartedProgram::StartedProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args,
                               const std::filesystem::path& scratch, const ProgramOptions& options)
    : m_options(options), m_started(std::chrono::steady_clock::now()) {
    static std::atomic<int> counter{0};
    const std::string stem = (scratch / ("run" + std::to_string(counter++))).string();
    m_outFile = stem + ".out";
    m_errFile = stem + ".err";
    const std::string input = options.input.empty() ? "/dev/null" : options.input.string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Its own process group, so that whatever it starts can be ended with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> argvText = {program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = ChildEnvironment(options);
    std::vector<char*> argv = Pointers(argvText);
    std::vector<char*> envp = Pointers(envText);

    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) ==
        0) {
        m_pid = pid;
        m_exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

StartedProgram::~StartedProgram() {
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_exited >= 0) {
        ::close(m_exited);
    }
}

std::string StartedProgram::ErrorSoFar() const {
    return ReadFileBytes(m_errFile);
}

ProgramRun StartedProgram::Wait() {
    ProgramRun run;
    if (m_pid > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_options.timeLimit - (std::chrono::steady_clock::now() - m_started));
        bool exited = true;
        if (m_exited >= 0) {
            pollfd p{m_exited, POLLIN, 0};
            int ready = 0;
            do {
                ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
            } while (ready < 0 && errno == EINTR);
            exited = ready > 0;
        }
        int status = 0;
        if (!exited) {
            run.timedOut = true;
            ::kill(-m_pid, SIGKILL);
        }
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!run.timedOut && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
        if (m_options.endGroupOnExit) {
            ::kill(-m_pid, SIGKILL);
        }
        m_pid = -1;
    }
    run.out = ReadFileBytes(m_outFile);
    run.err = ReadFileBytes(m_errFile);
    return run;
}

}  // namespace daderud_test
