#include "platform/registry/reg_command.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/afx/cstring.h"
#include "platform/afx/program_version.h"
#include "platform/registry/reg_command_parts.h"

namespace reg_command {

std::string Utf8(std::u16string_view text) {
    return CString(text).ToUtf8();
}

std::u16string Utf16(const std::string& text) {
    return CString::FromUtf8(text).str();
}

Failure Failure::FromCode(LONG code, const std::string& what) {
    const std::string& reason = GetRegistryErrorText();
    if (!reason.empty()) {
        return Failure(reason);
    }
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return Failure(what + " was not found");
        case ERROR_ACCESS_DENIED:
            return Failure("access to " + what + " is denied");
        case ERROR_INVALID_PARAMETER:
            return Failure("invalid name in " + what);
        case ERROR_KEY_DELETED:
            return Failure(what + " was deleted meanwhile");
        default:
            return Failure("registry error " + std::to_string(code) + " for " + what);
    }
}

namespace {

// A key as typed, cut short when it is long, for messages.
std::string Shown(const std::string& text) {
    constexpr std::size_t kShown = 120;
    if (text.size() <= kShown) {
        return text;
    }
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 character
    }
    return text.substr(0, cut) + "...";
}

}  // namespace

KeyName ParseKey(const std::string& text) {
    const std::u16string key = Utf16(text);
    const std::size_t cut = key.find(u'\\');
    KeyName name;
    if (!ParseRegHiveName(std::u16string_view(key).substr(0, cut), name.hive)) {
        throw Failure("invalid key name \"" + Shown(text) +
                      "\": it must start with HKCU, HKLM, HKCR or their full names");
    }
    if (cut != std::u16string::npos) {
        name.path = key.substr(cut + 1);
        if (!name.path.empty() && name.path.back() == u'\\') {
            name.path.pop_back();
        }
    }
    if (const RegPathFault fault = FindRegKeyPathFault(name.path); fault != RegPathFault::None) {
        throw Failure("invalid key name \"" + Shown(text) + "\": " + DescribeRegPathFault(fault));
    }
    return name;
}

HKEY RootKey(RegHive hive) {
    switch (hive) {
        case RegHive::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RegHive::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RegHive::CurrentUser:
            break;
    }
    return HKEY_CURRENT_USER;
}

std::u16string KeyName::Full() const {
    std::u16string full = RegHiveName(hive);
    if (!path.empty()) {
        full += u'\\';
        full += path;
    }
    return full;
}

bool Confirm(const Arguments& a, const std::string& question) {
    return a.ask && a.ask(question);
}

}  // namespace reg_command

using namespace reg_command;

namespace {

constexpr const char* kUsage =
    "Usage: daderud-reg query KEY [/v NAME | /ve] [/s]\n"
    "  or:  daderud-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
    "  or:  daderud-reg delete KEY [/v NAME | /ve | /va] [/f]\n"
    "  or:  daderud-reg export KEY FILE [/y]\n"
    "  or:  daderud-reg import FILE\n"
    "  or:  daderud-reg COMMAND /?      (what a command does)\n"
    "  or:  daderud-reg --version\n"
    "\n"
    "KEY: HKCU, HKLM or HKCR (or their full names), then \\ and the key path.\n"
    "TYPE: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE.\n"
    "Switches start with / or - and take any case. The registry is the folder\n"
    "DADERUD_REGISTRY_DIR names (default ~/.config/daderud/registry).\n";

// What `daderud-reg COMMAND /?` shows.
struct CommandHelp {
    const char* command;
    const char* text;
};

constexpr CommandHelp kCommandHelp[] = {
    {"query",
     "daderud-reg query KEY [/v NAME | /ve] [/s]\n"
     "\n"
     "  Lists the values of KEY and the names of its subkeys.\n"
     "  /v NAME   only the value NAME\n"
     "  /ve       only the default value (the one without a name)\n"
     "  /s        every subkey below KEY as well, with its values\n"
     "Example: daderud-reg query \"HKCU\\Software\\Example\" /v Name\n"},
    {"add",
     "daderud-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
     "\n"
     "  Creates KEY (with the keys above it) and, with /v or /ve, sets a value in it.\n"
     "  /v NAME   the value to set\n"
     "  /ve       the default value\n"
     "  /t TYPE   REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD,\n"
     "            REG_BINARY or REG_NONE\n"
     "  /s SEP    the separator of the strings of a REG_MULTI_SZ in DATA (default \\0)\n"
     "  /d DATA   the data: text, a number (decimal or 0x hexadecimal) or hexadecimal bytes\n"
     "  /f        overwrite a value that exists without asking\n"
     "Example: daderud-reg add \"HKCU\\Software\\Example\" /v Name /d Text /f\n"},
    {"delete",
     "daderud-reg delete KEY [/v NAME | /ve | /va] [/f]\n"
     "\n"
     "  Deletes KEY with everything below it, or only values of it.\n"
     "  /v NAME   only the value NAME\n"
     "  /ve       only the default value\n"
     "  /va       every value of KEY (its subkeys stay)\n"
     "  /f        delete without asking\n"
     "Example: daderud-reg delete \"HKCU\\Software\\Example\" /v Name /f\n"},
    {"export",
     "daderud-reg export KEY FILE [/y]\n"
     "\n"
     "  Writes KEY and everything below it into FILE, in the registry editor's format\n"
     "  (\"Windows Registry Editor Version 5.00\", UTF-16LE), which Windows' and Wine's\n"
     "  regedit import.\n"
     "  /y        overwrite FILE without asking\n"
     "Example: daderud-reg export \"HKCU\\Software\\Example\" example.reg\n"},
    {"import",
     "daderud-reg import FILE\n"
     "\n"
     "  Applies FILE, in the registry editor's format as Windows' or Wine's regedit writes\n"
     "  it: every hive it names is changed, or none is.\n"
     "Example: daderud-reg import example.reg\n"},
};

const char* HelpOf(const std::string& command) {
    for (const CommandHelp& help : kCommandHelp) {
        if (command == help.command) {
            return help.text;
        }
    }
    return nullptr;
}

bool IsSwitch(const std::string& arg, const char* name) {
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) {
        return false;
    }
    const std::string rest = arg.substr(1);
    if (rest.size() != std::char_traits<char>::length(name)) {
        return false;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(rest[i])) != name[i]) {
            return false;
        }
    }
    return true;
}

// A slash or dash and one or two letters: meant as a switch rather than a key or a file.
bool LooksLikeSwitch(const std::string& arg) {
    if (arg.size() < 2 || arg.size() > 3 || (arg[0] != '/' && arg[0] != '-')) {
        return false;
    }
    for (std::size_t i = 1; i < arg.size(); ++i) {
        if (!std::isalpha(static_cast<unsigned char>(arg[i])) && arg[i] != '?') {
            return false;
        }
    }
    return true;
}

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments a;
    a.command = args[0];
    for (char& c : a.command) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto next = [&](std::size_t& i, const char* option) {
        if (i + 1 >= args.size()) {
            throw Failure(std::string("the switch /") + option + " needs a value");
        }
        return args[++i];
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsSwitch(arg, "v")) {
            a.valueName = Utf16(next(i, "v"));
        } else if (IsSwitch(arg, "ve")) {
            a.defaultValue = true;
        } else if (IsSwitch(arg, "va")) {
            a.allValues = true;
        } else if (IsSwitch(arg, "t")) {
            a.type = next(i, "t");
        } else if (IsSwitch(arg, "d")) {
            a.data = Utf16(next(i, "d"));
        } else if (IsSwitch(arg, "s")) {
            if (a.command == "add") {
                a.separator = Utf16(next(i, "s"));
            } else {
                a.recurse = true;
            }
        } else if (IsSwitch(arg, "f")) {
            a.force = true;
        } else if (IsSwitch(arg, "y")) {
            a.overwrite = true;
        } else if (LooksLikeSwitch(arg)) {
            throw Failure("unknown switch " + arg);
        } else {
            a.positional.push_back(arg);
        }
    }
    if (a.valueName && (a.defaultValue || a.allValues)) {
        throw Failure("/v, /ve and /va exclude each other");
    }
    if (a.defaultValue) {
        a.valueName = std::u16string();
    }
    return a;
}

void ExpectPositional(const Arguments& a, std::size_t count, const char* what) {
    if (a.positional.size() != count) {
        throw Failure(std::string("daderud-reg ") + a.command + " needs " + what);
    }
}

}  // namespace

int RunRegCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RegQuestion& ask) {
    if (args.empty()) {
        err << "daderud-reg: ERROR: a command is needed\n" << kUsage;
        return 1;
    }
    if (args.size() == 1 &&
        (IsSwitch(args[0], "?") || IsSwitch(args[0], "h") || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << ProgramVersionLine("daderud-reg") << "\n";
        return 0;
    }
    // COMMAND /? (anywhere after the command, as reg takes it) shows what the command does.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (IsSwitch(args[i], "?") || args[i] == "--help") {
            std::string command = args[0];
            for (char& c : command) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (const char* help = HelpOf(command)) {
                out << help;
                return 0;
            }
            break;
        }
    }
    try {
        Arguments a = ParseArguments(args);
        a.ask = ask;
        if (a.command == "query") {
            ExpectPositional(a, 1, "a KEY");
            RunQuery(a, out);
        } else if (a.command == "add") {
            ExpectPositional(a, 1, "a KEY");
            RunAdd(a, out);
        } else if (a.command == "delete") {
            ExpectPositional(a, 1, "a KEY");
            RunDelete(a, out);
        } else if (a.command == "export") {
            ExpectPositional(a, 2, "a KEY and a FILE");
            RunExport(a, out);
        } else if (a.command == "import") {
            ExpectPositional(a, 1, "a FILE");
            RunImport(a, out);
        } else {
            err << "daderud-reg: ERROR: unknown command \"" << args[0] << "\"\n" << kUsage;
            return 1;
        }
    } catch (const Failure& failure) {
        err << "daderud-reg: ERROR: " << failure.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Anything else the system reports (such as a file error or no memory) still ends the
        // command with a message rather than an abort.
        err << "daderud-reg: ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
