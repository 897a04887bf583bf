#pragma once
// The command language in which a person works a dialog on the console (where its commands
// come from: console_command_source.h).
//
// One command a line. Words are separated by blanks; a text with blanks goes in double quotes
// ("Show Name"), inside which \" stands for a quote and \\ for a backslash. A '#' at the start
// of a line, or after a blank and followed by a blank, begins a comment that runs to the end of
// the line; blank lines and comments are skipped. The first word is the command, in any case.
// The commands and their words are listed by ConsoleCommands(); ValidateCommand checks a command
// against that list (its name and the number and form of its words), and the dialog and colour
// dialog sessions check the rest (which controls exist, which values they take) when they run
// it.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/wintypes.h"

struct CommandWord {
    std::string text;
    bool quoted = false;
    // Where the word stands in its line: the first character and the one past it.
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct ConsoleCommand {
    // The line as written, without its line break and comment.
    std::string line;
    // The command's name in lower case, and the words after it.
    std::string name;
    std::vector<CommandWord> args;
    // Where the line comes from, for messages: "setup.txt:7"; empty on the terminal.
    std::string where;

    // The words from position first up to (not including) last as one text: a single quoted
    // word as it stands, else the line from the first of them to the end of the last (blanks
    // between them kept).
    std::string Join(std::size_t first, std::size_t last) const;
    // The words from position i on.
    std::string Rest(std::size_t i) const { return Join(i, args.size()); }
};

struct ParsedLine {
    // The command, or nothing for a blank line or a comment.
    std::optional<ConsoleCommand> command;
    // A sentence when the line cannot be read (an unclosed quote); then there is no command.
    std::string error;
};

ParsedLine ParseCommandLine(const std::string& line);

// Where a command may be given.
enum class CommandScope { Dialog, Color, Both };

struct CommandInfo {
    const char* name;
    const char* usage;
    const char* meaning;
    CommandScope scope;
};

// Every command of the language, in the order the help lists them.
std::span<const CommandInfo> ConsoleCommands();
const CommandInfo* FindConsoleCommand(const std::string& name);

// A sentence for a command that is not one of the language, or has the wrong number or form of
// words; empty when it is well formed.
std::string ValidateCommand(const ConsoleCommand& command);

// The help text of the commands of this scope (Dialog or Color), one line each.
std::string CommandHelp(CommandScope scope);

// Reads a colour from words: one word "#RRGGBB" (red, green and blue in hexadecimal), or three
// words "R G B" (each 0 to 255). Answers nothing and a sentence in *error otherwise.
std::optional<COLORREF> ParseColorWords(std::span<const CommandWord> words, std::string* error);
// "#RRGGBB".
std::string FormatColor(COLORREF color);
// Reads a whole number in [low, high]; nothing when the word is not one.
std::optional<int> ParseNumberWord(const std::string& word, int low, int high);

// Reads a word as "on" (true) or "off" (false): on, off, yes, no, true, false, 1, 0, checked,
// clear, any case.
std::optional<bool> ParseOnOff(const std::string& word);
