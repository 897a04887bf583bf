#include "platform/win/command_line.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/afx/cstring.h"
#ifdef _WIN32
#include "platform/win/kernel32_winapi.h"
#endif

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The path of the running program, as CommandLineToArgvW answers for an empty command line.
#ifdef _WIN32
std::u16string RunningProgram() {
    std::u16string buffer(32768, u'\0');
    buffer.resize(
        kernel32::RunningProgramPath(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    return buffer;
}
#else
std::u16string RunningProgram() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return std::u16string();
    }
    const CString path = CString::FromUtf8(std::string_view(buffer, static_cast<std::size_t>(n)));
    return std::u16string(path.GetString(), static_cast<std::size_t>(path.GetLength()));
}
#endif

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> args;
    if (line.empty()) {
        return args;
    }
    std::size_t i = 0;
    // The program.
    std::u16string program;
    if (line[0] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"') {
            program += line[i++];
        }
        if (i < line.size()) {
            ++i;  // the closing quote
        }
    } else {
        while (i < line.size() && !IsBlank(line[i])) {
            program += line[i++];
        }
    }
    args.push_back(std::move(program));

    // The arguments.
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            const char16_t c = line[i];
            if (c == u'\\') {
                std::size_t count = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++count;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    arg.append(count / 2, u'\\');
                    if (count % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                    // With an even count the quote is handled as a quote below.
                } else {
                    arg.append(count, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                    quoted = false;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::u16string QuoteCommandLineArgument(std::u16string_view argument) {
    if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
        return std::u16string(argument);
    }
    std::u16string quoted(1, u'"');
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote itself escaped.
        quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote, too.
    quoted.append(2 * backslashes, u'\\');
    quoted += u'"';
    return quoted;
}

bool MakeCommandLine(const std::vector<std::u16string>& args, std::u16string& commandLine) {
    if (args.empty() || args[0].find(u'"') != std::u16string::npos) {
        return false;
    }
    std::u16string line = u"\"" + args[0] + u"\"";
    for (std::size_t k = 1; k < args.size(); ++k) {
        line += u' ';
        line += QuoteCommandLineArgument(args[k]);
    }
    if (line.find(u'\0') != std::u16string::npos) {
        return false;
    }
    commandLine = std::move(line);
    return true;
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* numArgs) {
    if (commandLine == nullptr || numArgs == nullptr) {
        return nullptr;
    }
    std::vector<std::u16string> args = SplitCommandLine(commandLine);
    if (args.empty()) {
        args.push_back(RunningProgram());
    }
    // One block: the pointers, then the texts with their zeros.
    std::size_t chars = 0;
    for (const std::u16string& a : args) {
        chars += a.size() + 1;
    }
    const std::size_t table = (args.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<unsigned char*>(std::malloc(table + chars * sizeof(char16_t)));
    if (block == nullptr) {
        return nullptr;
    }
    auto** argv = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<char16_t*>(block + table);
    for (std::size_t k = 0; k < args.size(); ++k) {
        argv[k] = text;
        std::memcpy(text, args[k].data(), args[k].size() * sizeof(char16_t));
        text += args[k].size();
        *text++ = 0;
    }
    argv[args.size()] = nullptr;
    *numArgs = static_cast<int>(args.size());
    return argv;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
