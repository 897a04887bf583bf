#pragma once
// What the Visio stand-in did, as its call log (the file named by DADERUD_VISIO_LOG) tells it:
// one line per start, call served, add-on run and quit, each led by the process number. Also
// the processes behind those lines: whether each still runs, and ending them when a test is
// done.

#include <sys/types.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace daderud_test {

struct VisioLogLine {
    pid_t pid = 0;
    std::string text;  // the line without its process number
};

class VisioLog {
public:
    explicit VisioLog(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& File() const { return m_file; }

    // Every line so far (none when there is no file yet).
    std::vector<VisioLogLine> Lines() const;
    // The texts of the lines that start with prefix, in order.
    std::vector<std::string> Texts(std::string_view prefix = {}) const;
    int Count(std::string_view prefix) const;
    // The processes that logged a start, in the order they started, and how many did.
    std::vector<pid_t> Started() const;
    int Starts() const { return static_cast<int>(Started().size()); }

private:
    std::filesystem::path m_file;
};

// Whether the process still runs (a process that has ended but is not yet reaped has ended).
bool ProcessRuns(pid_t pid);

// Waits for the process to end; false when it still runs after a bound that only a broken
// test reaches.
bool WaitForEnd(pid_t pid);

// Ends the process (SIGKILL) and waits for its end; reaps it when it is a child of this one.
void EndProcess(pid_t pid);

}  // namespace daderud_test
