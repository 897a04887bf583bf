#pragma once
// Where the commands of the console's dialogs come from: the terminal, where a person types them
// at a prompt, or a dialog script, read and checked as a whole when it is set.

#include <cstdio>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/console_commands.h"

// Where the commands of the dialogs come from.
class ConsoleCommandSource {
public:
    virtual ~ConsoleCommandSource() = default;
    // The next command; the prompt is shown first on a terminal. Nothing when there are no more
    // (the script has ended or was stopped, the terminal's input has closed).
    virtual std::optional<ConsoleCommand> Next(const std::string& prompt) = 0;
    // True when a person types the commands and can try again after an error.
    virtual bool Interactive() const = 0;
    // Takes no more commands: Next answers nothing from now on.
    virtual void Stop(const std::string& why) = 0;
    // Why Next answers nothing, as a sentence without its full stop ("the dialog script
    // setup.txt has ended").
    virtual std::string EndReason() const = 0;
    // Told when a dialog had to be cancelled because of these commands (an error, or no more
    // commands while it was open); a script keeps the first such sentence.
    virtual void NoteProblem(const std::string& sentence) { (void)sentence; }
};

// Commands typed on the terminal: the prompt is written to out and a line read from in. A line
// that is not a well-formed command is answered with a sentence and the prompt again.
class TerminalCommands : public ConsoleCommandSource {
public:
    TerminalCommands(std::FILE* in, std::FILE* out) : m_in(in), m_out(out) {}

    std::optional<ConsoleCommand> Next(const std::string& prompt) override;
    bool Interactive() const override { return true; }
    void Stop(const std::string& why) override;
    std::string EndReason() const override;

private:
    std::FILE* m_in;
    std::FILE* m_out;
    bool m_closed = false;
    std::string m_why;
};

// The commands of a dialog script, read and checked at once when the script is loaded, then
// handed out in order.
class ScriptCommands : public ConsoleCommandSource {
public:
    // Reads the script; answers nothing and a sentence naming the line (in *error) when a line
    // is not a well-formed command.
    static std::optional<ScriptCommands> Load(std::istream& script, const std::string& name,
                                              std::string* error);

    std::optional<ConsoleCommand> Next(const std::string& prompt) override;
    bool Interactive() const override { return false; }
    void Stop(const std::string& why) override;
    std::string EndReason() const override;

    void NoteProblem(const std::string& sentence) override;

    const std::string& Name() const { return m_name; }
    bool Stopped() const { return m_stopped; }
    // The first problem noted, or empty.
    const std::string& Problem() const { return m_problem; }
    // The commands not yet handed out, and the line of the first of them (0 when none is left).
    std::size_t Remaining() const { return m_commands.size() - m_next; }
    int NextLine() const;

private:
    struct Entry {
        ConsoleCommand command;
        int line = 0;
    };

    std::string m_name;
    std::vector<Entry> m_commands;
    std::size_t m_next = 0;
    bool m_stopped = false;
    std::string m_why;
    std::string m_problem;
};
