#include "platform/ui/console_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/ui/color_dialog.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

constexpr std::array kCommands = {
    CommandInfo{"list", "list",
                "shows the controls: id, kind, label and state (the colour dialog: its colours)",
                CommandScope::Both},
    CommandInfo{"check", "check CONTROL [on|off]", "ticks a check box (or clears it with off)",
                CommandScope::Dialog},
    CommandInfo{"uncheck", "uncheck CONTROL", "clears a check box", CommandScope::Dialog},
    CommandInfo{"type", "type CONTROL TEXT", "replaces the text of an edit field (\"\" empties it)",
                CommandScope::Dialog},
    CommandInfo{"choose", "choose CONTROL ENTRY|NUMBER",
                "chooses an entry of a list by its text or its number (from 1)",
                CommandScope::Dialog},
    CommandInfo{"tab", "tab NAME|NUMBER", "opens a tab of a tabbed dialog by its name or number",
                CommandScope::Dialog},
    CommandInfo{"press", "press OK|Cancel|Help|Apply|BUTTON",
                "presses a button (OK, Cancel, Help and Apply by their roles)", CommandScope::Both},
    CommandInfo{"click", "click CONTROL", "clicks a button or check box", CommandScope::Dialog},
    CommandInfo{"ok", "ok", "presses OK", CommandScope::Both},
    CommandInfo{"cancel", "cancel", "presses Cancel", CommandScope::Both},
    CommandInfo{"key", "key escape|enter|f1 [CONTROL]",
                "presses a key; F1 asks for help on the control named, else on the dialog",
                CommandScope::Both},
    CommandInfo{"close", "close", "closes the window with its close box", CommandScope::Both},
    CommandInfo{"color", "color R G B | color #RRGGBB | color custom N",
                "picks a colour, or custom colour N (1 to 16)", CommandScope::Color},
    CommandInfo{"custom", "custom N R G B | custom N #RRGGBB", "defines custom colour N (1 to 16)",
                CommandScope::Color},
    CommandInfo{"help", "help", "lists the commands", CommandScope::Both},
};

std::string WrongWords(const CommandInfo& info) {
    return std::string("Write it as: ") + info.usage;
}

}  // namespace

std::string ConsoleCommand::Join(std::size_t first, std::size_t last) const {
    last = std::min(last, args.size());
    if (first >= last) {
        return std::string();
    }
    if (first + 1 == last && args[first].quoted) {
        return args[first].text;
    }
    return line.substr(args[first].begin, args[last - 1].end - args[first].begin);
}

ParsedLine ParseCommandLine(const std::string& line) {
    ParsedLine parsed;
    std::vector<CommandWord> words;
    std::size_t i = 0;
    std::size_t end = line.size();
    while (i < end) {
        while (i < end && IsBlank(line[i])) {
            ++i;
        }
        if (i >= end) {
            break;
        }
        // A comment: at the start of the line, or a '#' alone as a word.
        if (line[i] == '#' && (words.empty() || i + 1 >= end || IsBlank(line[i + 1]))) {
            end = i;
            break;
        }
        CommandWord word;
        word.begin = i;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < end) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < end && (line[i] == '"' || line[i] == '\\')) {
                    word.text += line[i++];
                } else {
                    word.text += c;
                }
            }
            if (!closed) {
                parsed.error = "The quote opened at column " + std::to_string(word.begin + 1) +
                               " is not closed";
                return parsed;
            }
        } else {
            while (i < end && !IsBlank(line[i])) {
                word.text += line[i++];
            }
        }
        word.end = i;
        words.push_back(std::move(word));
    }
    if (words.empty()) {
        return parsed;
    }
    ConsoleCommand command;
    command.line = line.substr(0, words.back().end);
    command.line.erase(0, words.front().begin);
    const std::size_t shift = words.front().begin;
    for (CommandWord& w : words) {
        w.begin -= shift;
        w.end -= shift;
    }
    command.name = Lower(words.front().text);
    command.args.assign(words.begin() + 1, words.end());
    parsed.command = std::move(command);
    return parsed;
}

std::span<const CommandInfo> ConsoleCommands() {
    return kCommands;
}

const CommandInfo* FindConsoleCommand(const std::string& name) {
    for (const CommandInfo& info : kCommands) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

std::optional<int> ParseNumberWord(const std::string& word, int low, int high) {
    int value = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (word.empty() || ec != std::errc() || ptr != last || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<COLORREF> ParseColorWords(std::span<const CommandWord> words, std::string* error) {
    if (words.size() == 1) {
        const std::string& w = words[0].text;
        bool hex = w.size() == 7 && w[0] == '#';
        for (std::size_t i = 1; hex && i < w.size(); ++i) {
            hex = std::isxdigit(static_cast<unsigned char>(w[i])) != 0;
        }
        if (!hex) {
            *error = "\"" + w + "\" is not a colour: write #RRGGBB (for example #FF8000) or R G B";
            return std::nullopt;
        }
        const unsigned long v = std::stoul(w.substr(1), nullptr, 16);
        return RGB(static_cast<BYTE>((v >> 16) & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF),
                   static_cast<BYTE>(v & 0xFF));
    }
    if (words.size() == 3) {
        std::array<int, 3> parts{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto v = ParseNumberWord(words[i].text, 0, 255);
            if (!v) {
                *error =
                    "\"" + words[i].text + "\" is not a colour part: each of R G B is 0 to 255";
                return std::nullopt;
            }
            parts[i] = *v;
        }
        return RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]),
                   static_cast<BYTE>(parts[2]));
    }
    *error = "A colour is #RRGGBB or three numbers R G B";
    return std::nullopt;
}

std::string FormatColor(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

std::optional<bool> ParseOnOff(const std::string& word) {
    const std::string w = Lower(word);
    if (w == "on" || w == "yes" || w == "true" || w == "1" || w == "checked") {
        return true;
    }
    if (w == "off" || w == "no" || w == "false" || w == "0" || w == "clear") {
        return false;
    }
    return std::nullopt;
}

std::string ValidateCommand(const ConsoleCommand& command) {
    const CommandInfo* info = FindConsoleCommand(command.name);
    if (info == nullptr) {
        return "\"" + command.name + "\" is not a command (help lists them)";
    }
    const std::string& name = command.name;
    const std::size_t n = command.args.size();
    if (name == "list" || name == "help" || name == "ok" || name == "cancel" || name == "close") {
        return n == 0 ? std::string() : name + " takes no words after it";
    }
    if (name == "check" || name == "uncheck" || name == "press" || name == "click" ||
        name == "tab") {
        return n >= 1 ? std::string() : WrongWords(*info);
    }
    if (name == "type" || name == "choose") {
        return n >= 2 ? std::string() : WrongWords(*info);
    }
    if (name == "key") {
        if (n < 1 || n > 2) {
            return WrongWords(*info);
        }
        const std::string key = Lower(command.args[0].text);
        if (key != "escape" && key != "enter" && key != "f1") {
            return "\"" + command.args[0].text + "\" is not a key: escape, enter or f1";
        }
        if (n == 2 && key != "f1") {
            return "Only f1 takes a control after it";
        }
        return std::string();
    }
    std::string error;
    if (name == "color") {
        if (n == 2 && Lower(command.args[0].text) == "custom") {
            return ParseNumberWord(command.args[1].text, 1, kCustomColorCount)
                       ? std::string()
                       : "\"" + command.args[1].text + "\" is not a custom colour: 1 to 16";
        }
        if (n != 1 && n != 3) {
            return WrongWords(*info);
        }
        return ParseColorWords(command.args, &error) ? std::string() : error;
    }
    if (name == "custom") {
        if (n != 2 && n != 4) {
            return WrongWords(*info);
        }
        if (!ParseNumberWord(command.args[0].text, 1, kCustomColorCount)) {
            return "\"" + command.args[0].text + "\" is not a custom colour: 1 to 16";
        }
        return ParseColorWords(std::span(command.args).subspan(1), &error) ? std::string() : error;
    }
    return std::string();
}

std::string CommandHelp(CommandScope scope) {
    std::string text;
    for (const CommandInfo& info : kCommands) {
        if (info.scope != CommandScope::Both && info.scope != scope) {
            continue;
        }
        std::string usage = info.usage;
        if (usage.size() < 36) {
            usage.resize(36, ' ');
        } else {
            usage += "  ";
        }
        text += "  " + usage + info.meaning + "\n";
    }
    if (scope == CommandScope::Color) {
        text += "Here press takes OK or Cancel, and key takes enter or escape.\n";
    }
    if (scope == CommandScope::Dialog) {
        text +=
            "A CONTROL is its id or its label (the start of it will do); put a label of several "
            "words in double quotes where more words follow it. '#' begins a comment.\n";
    }
    return text;
}
