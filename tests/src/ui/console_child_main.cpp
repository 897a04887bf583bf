// A small program for the console tests: shows the launch dialog, asks a question and shows the
// utility streams' options dialog through the process's own backend, as a host does, and prints
// what came back on its standard output. "--script FILE" and "--answer WORD" (repeatable) are
// handed to the console as a host's command line hands them; a bad one ends the program with
// status 2 and the console's sentence on standard error.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/console_ui.h"
#include "platform/ui/message_box.h"
#include "src/options/stream_kind.h"
#include "src/ui/dialog_launch.h"
#include "src/ui/dialog_stream_options.h"

int main(int argc, char** argv) {
    ConsoleUi& console = ConsoleUi::Instance();
    std::vector<std::string> answers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc || (arg != "--script" && arg != "--answer")) {
            std::fprintf(stderr, "usage: %s [--script FILE] [--answer WORD]...\n", argv[0]);
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--answer") {
            answers.push_back(value);
        } else if (const auto error = console.SetDialogScript(value)) {
            std::fprintf(stderr, "%s\n", error->c_str());
            return 2;
        }
    }
    if (const auto error = console.QueueAnswers(answers)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 2;
    }

    CDialogLaunch launch;
    const INT_PTR launched = launch.DoModal();
    std::printf("launch %d reset %d\n", static_cast<int>(launched), launch.m_reset_addons);
    std::fflush(stdout);

    const int answer = AfxMessageBox(u"Restart Visio now?", MB_YESNO | MB_ICONQUESTION);
    std::printf("answer %d\n", answer);
    std::fflush(stdout);

    CDialogStreamOptions options;
    options.m_kind = Utility;
    options.TransferIn(CStreamOptions());
    const INT_PTR chosen = options.DoModal();
    CStreamOptions out;
    options.TransferOut(out);
    std::printf("options %d colour #%02X%02X%02X pattern %d\n", static_cast<int>(chosen),
                GetRValue(static_cast<COLORREF>(out.m_line_color)),
                GetGValue(static_cast<COLORREF>(out.m_line_color)),
                GetBValue(static_cast<COLORREF>(out.m_line_color)), out.m_line_pattern);
    if (const auto problem = console.DialogScriptProblem()) {
        std::printf("problem: %s\n", problem->c_str());
    }
    return 0;
}
