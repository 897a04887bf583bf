#pragma once
// Runs a program as its own process for a test: arguments as given (no shell), standard input
// from a file or /dev/null, standard output and error caught in files of a scratch folder, and
// settings added to or removed from the test's environment. The process runs in a process group
// of its own. The call waits for the process to exit, bounded: past the time limit it ends the
// process and everything in its process group.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace daderud_test {

struct ProgramRun {
    int status = -1;        // the exit status, or -1 when the program did not exit normally
    bool timedOut = false;  // the time limit passed and the process was ended
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Settings for the child: a value sets one, nullopt removes it.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::filesystem::path input;  // empty: /dev/null
    std::chrono::milliseconds timeLimit{60000};
    // Also end whatever the program left running in its process group when it exits (a tool
    // run for its output); off for programs whose servers must outlive them (daderud-vis
    // leaves Visio running for the next action).
    bool endGroupOnExit = false;
};

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, const ProgramOptions& options = {});

// The same program run in the background, while the test does its part (a user working the
// program's windows): started by the constructor as RunProgram starts it, waited for by Wait.
// A program still running when the object goes is ended with its process group (SIGKILL) and
// reaped, so that a test that fails half-way leaves nothing behind.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch, const ProgramOptions& options = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The process, -1 once it has been waited for (or when it could not be started).
    pid_t Pid() const { return m_pid; }
    // A descriptor that becomes readable when the process exits, for waits on other events
    // that should end early when it does; -1 when there is none.
    int ExitDescriptor() const { return m_exited; }
    // What the program has written on its standard error so far.
    std::string ErrorSoFar() const;
    // Waits for the exit, at most the time limit from the start (then the process group is
    // ended), and answers the status and the output.
    ProgramRun Wait();

private:
    ProgramOptions m_options;
    std::string m_outFile;
    std::string m_errFile;
    pid_t m_pid = -1;
    int m_exited = -1;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace daderud_test
