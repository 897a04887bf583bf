#include "platform/ui/console_session.h"

#include <cctype>

std::string Capitalized(std::string sentence) {
    if (!sentence.empty()) {
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    }
    return sentence;
}

void ConsoleSession::Print(const std::string& text) const {
    std::fputs(text.c_str(), m_out);
    if (!text.empty() && text.back() != '\n') {
        std::fputc('\n', m_out);
    }
    std::fflush(m_out);
}

void ConsoleSession::Play() {
    while (IsOpen()) {
        const std::optional<ConsoleCommand> command = m_commands.Next(Title());
        if (!command) {
            const std::string sentence = Capitalized(m_commands.EndReason()) + " while \"" +
                                         Title() + "\" is open; it is cancelled.";
            Print(sentence);
            m_commands.NoteProblem(sentence);
            Cancel();
            return;
        }
        if (!Interactive()) {
            Print("> " + command->line);
        }
        const CommandInfo* info = FindConsoleCommand(command->name);
        std::string error = ValidateCommand(*command);
        if (!error.empty()) {
            // Not a command of the language, or not well formed.
        } else if (info->scope != CommandScope::Both && info->scope != Scope()) {
            error = std::string("\"") + info->name + "\" is a command of " +
                    (info->scope == CommandScope::Color ? "the colour dialog" : "dialogs") +
                    ", not of \"" + Title() + "\"";
        } else if (command->name == "help") {
            Print(CommandHelp(Scope()));
        } else {
            error = Execute(*command);
        }
        if (error.empty()) {
            continue;
        }
        if (Interactive()) {
            Print(Capitalized(error) + ".");
            continue;
        }
        const std::string sentence =
            command->where + ": " + Capitalized(error) + "; \"" + Title() + "\" is cancelled.";
        Print(sentence);
        m_commands.NoteProblem(sentence);
        m_commands.Stop("the dialog script stopped at " + command->where);
        Cancel();
        return;
    }
}
