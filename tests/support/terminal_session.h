#pragma once
// A program run on a terminal of its own, for tests of what a person sees and types: the program
// starts on a new pseudo-terminal (its standard input, output and error), the test reads what it
// writes until an expected text appears (a prompt) and types lines. Waits are on the terminal's
// output and the process's exit, each bounded by a generous limit that only a broken test
// reaches. The process is killed and reaped when the session ends, if it has not exited.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace daderud_test {

class TerminalSession {
public:
    // Starts program with args (args[0] is its name for itself) and the test's environment
    // changed by these settings (nullopt removes one).
    TerminalSession(
        const std::string& program, const std::vector<std::string>& args,
        const std::vector<std::pair<std::string, std::optional<std::string>>>& environment = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads until text appears in what the program wrote after the previous match (the
    // terminal's carriage returns taken away); answers false at the end of the output or when
    // the limit passed first.
    bool ReadUntil(const std::string& text);
    // Types a line and Enter.
    void Type(const std::string& line);
    // Reads the rest of the output and waits for the exit; answers the exit status, or -1 when
    // the program did not exit normally in time.
    int WaitExit();
    // Everything the program wrote so far (echoed typing included), without carriage returns.
    const std::string& Output() const { return m_output; }

    static constexpr std::chrono::seconds kLimit{30};

private:
    // Reads what is there, waiting at most until the deadline; false at the end of the output.
    bool ReadSome(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_output;
    std::size_t m_seen = 0;
    bool m_ended = false;
};

}  // namespace daderud_test
