#pragma once
// Runs a program as its own process for a test: arguments as given (no shell), standard input
// from a file or /dev/null, standard output and error caught in files of a scratch folder, and
// settings added to or removed from the test's environment. The process runs in a process group
// of its own. The call waits for the process to exit, bounded: past the time limit it ends the
// process and everything in its process group.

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

}  // namespace daderud_test
