#pragma once
// ConsoleSession: the loop in which one shown dialog (a dialog, a property sheet or the colour
// dialog) takes the commands of a person on the console until it ends.
//
// Each command is taken from the command source and carried out. A command of the script is
// written out before it runs ("> check 1026"), so that the output reads as the session would
// on a terminal. A command that cannot be carried out (a control that does not exist, is
// disabled or is of the wrong kind, an entry that is not in the list, a command of another
// dialog) is answered with a sentence: on the terminal the person tries again; from a script
// the sentence names the line, the script stops and the dialog is cancelled, the choice that
// changes nothing. When the commands run out while the dialog is open it is cancelled too, with
// a line that says so. Dialogs opened by a command (a button that opens another dialog) take
// the following commands while this one waits.

#include <cstdio>
#include <string>

#include "platform/ui/console_command_source.h"

class ConsoleSession {
public:
    ConsoleSession(ConsoleCommandSource& commands, std::FILE* out)
        : m_commands(commands), m_out(out) {}
    virtual ~ConsoleSession() = default;
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

protected:
    // Takes and carries out commands until the dialog ends.
    void Play();

    virtual bool IsOpen() const = 0;
    // The dialog's caption, also the prompt on the terminal.
    virtual std::string Title() const = 0;
    virtual CommandScope Scope() const = 0;
    // Carries out a command of the session's scope other than help; answers a sentence (without
    // its full stop) when it could not.
    virtual std::string Execute(const ConsoleCommand& command) = 0;
    // Ends the dialog as Cancel does.
    virtual void Cancel() = 0;

    void Print(const std::string& text) const;
    bool Interactive() const { return m_commands.Interactive(); }

private:
    ConsoleCommandSource& m_commands;
    std::FILE* m_out;
};

// The sentence with its first letter in upper case.
std::string Capitalized(std::string sentence);
