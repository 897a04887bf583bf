/*
 * Joins the program's path and its quoted arguments into one /c text for the interpreter that
 * ComSpec names, then runs it with its output captured. A missing interpreter or a failed start is
 * recorded as a test failure, and a VisRun is returned all the same.
 */
#include "tests/windows/vis_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "platform/win/command_line.h"
#include "tests/windows/process_winapi.h"

namespace daderud_test {

std::u16string Argument(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

VisRun RunVis(const std::vector<std::u16string>& arguments) {
    // Of the two opening quotes, the first pairs with the one added last, and the second encloses
    // the program's path.
    std::u16string command = u"\"\"" + Argument(std::filesystem::path(DADERUD_VIS_PROGRAM)) + u"\"";
    for (const std::u16string& argument : arguments) {
        command += u" " + QuoteCommandLineArgument(argument);
    }
    // The interpreter takes away the outer quotes of its /c text.
    command += u"\"";
    VisRun run;
    const wchar_t* interpreter = _wgetenv(L"ComSpec");
    if (interpreter == nullptr) {
        ADD_FAILURE() << "no command interpreter (ComSpec)";
        return run;
    }
    const std::u16string program(interpreter, interpreter + std::wcslen(interpreter));
    run.status = static_cast<int>(
        RunCapturingOutput(program, u"\"" + program + u"\" /c " + command, run.output));
    // Status -1 counts as a failed start only when nothing was captured.
    if (run.status == -1 && run.output.empty()) {
        ADD_FAILURE() << "cannot start daderud-vis.exe";
    }
    return run;
}

}  // namespace daderud_test
