#include "platform/ui/console_command_source.h"

// ---------------------------------------------------------------------------------------------
// The terminal

std::optional<ConsoleCommand> TerminalCommands::Next(const std::string& prompt) {
    while (!m_closed) {
        std::fprintf(m_out, "%s> ", prompt.c_str());
        std::fflush(m_out);
        std::string line;
        int c = 0;
        while ((c = std::fgetc(m_in)) != EOF && c != '\n') {
            line += static_cast<char>(c);
        }
        if (c == EOF && line.empty()) {
            std::fprintf(m_out, "\n");
            Stop("the terminal's input has closed");
            break;
        }
        ParsedLine parsed = ParseCommandLine(line);
        if (!parsed.error.empty()) {
            std::fprintf(m_out, "%s.\n", parsed.error.c_str());
            continue;
        }
        if (!parsed.command) {
            continue;
        }
        const std::string problem = ValidateCommand(*parsed.command);
        if (!problem.empty()) {
            std::fprintf(m_out, "%s.\n", problem.c_str());
            continue;
        }
        return parsed.command;
    }
    return std::nullopt;
}

void TerminalCommands::Stop(const std::string& why) {
    m_closed = true;
    m_why = why;
}

std::string TerminalCommands::EndReason() const {
    return m_why.empty() ? std::string("the terminal takes no more commands") : m_why;
}

// ---------------------------------------------------------------------------------------------
// The dialog script

std::optional<ScriptCommands> ScriptCommands::Load(std::istream& script, const std::string& name,
                                                   std::string* error) {
    ScriptCommands commands;
    commands.m_name = name;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        ParsedLine parsed = ParseCommandLine(line);
        std::string problem = parsed.error;
        if (problem.empty() && parsed.command) {
            problem = ValidateCommand(*parsed.command);
        }
        if (!problem.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + problem + ".";
            return std::nullopt;
        }
        if (parsed.command) {
            parsed.command->where = name + ":" + std::to_string(number);
            commands.m_commands.push_back({std::move(*parsed.command), number});
        }
    }
    if (script.bad()) {
        *error = "The dialog script " + name + " could not be read.";
        return std::nullopt;
    }
    return commands;
}

std::optional<ConsoleCommand> ScriptCommands::Next(const std::string&) {
    if (m_stopped || m_next >= m_commands.size()) {
        return std::nullopt;
    }
    return m_commands[m_next++].command;
}

void ScriptCommands::Stop(const std::string& why) {
    m_stopped = true;
    m_why = why;
}

std::string ScriptCommands::EndReason() const {
    if (m_stopped) {
        return m_why;
    }
    return "the dialog script " + m_name + " has ended";
}

void ScriptCommands::NoteProblem(const std::string& sentence) {
    if (m_problem.empty()) {
        m_problem = sentence;
    }
}

int ScriptCommands::NextLine() const {
    return m_next < m_commands.size() ? m_commands[m_next].line : 0;
}
