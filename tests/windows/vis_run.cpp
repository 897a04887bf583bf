#include "tests/windows/vis_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win/command_line.h"

namespace daderud_test {

std::u16string Argument(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

VisRun RunVis(const std::vector<std::u16string>& arguments) {
    std::u16string command = u"\"\"" + Argument(std::filesystem::path(DADERUD_VIS_PROGRAM)) + u"\"";
    for (const std::u16string& argument : arguments) {
        command += u" " + QuoteCommandLineArgument(argument);
    }
    // The interpreter takes away the outer quotes of its /c text.
    command += u" 2>&1\"";
    VisRun run;
    FILE* pipe = ::_wpopen(reinterpret_cast<const wchar_t*>(command.c_str()), L"rb");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start daderud-vis.exe";
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    run.status = ::_pclose(pipe);
    return run;
}

}  // namespace daderud_test
