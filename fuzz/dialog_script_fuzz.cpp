// Dialog scripts over any input: the input is read as a script; a script that is refused is
// refused with a sentence naming its line, and every line of one that is taken is a well-formed
// command. A script taken plays the stream options dialog (with its colour dialog) on the
// console: whatever it holds, the dialog ends with OK or Cancel and the console says why a
// script stopped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ui/console_ui.h"
#include "src/ui/dialog_stream_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::istringstream in(text);
    const auto script = ScriptCommands::Load(in, "fuzz", &error);
    if (!script) {
        FuzzRequire(error.rfind("fuzz:", 0) == 0, "a refused script names its line");
        return 0;
    }
    ScriptCommands commands = *script;
    while (const auto command = commands.Next(std::string())) {
        FuzzRequire(ValidateCommand(*command).empty(), "every command taken is well formed");
        FuzzRequire(command->Rest(0).size() <= command->line.size(),
                    "the words of a command lie within its line");
    }

    static std::FILE* none = std::fopen("/dev/null", "r+");
    ConsoleUi console(none, none, false);
    std::istringstream again(text);
    FuzzRequire(!console.SetDialogScript(again, "fuzz"), "a script taken once is taken again");
    ScopedUiOverride use(console);
    CDialogStreamOptions dlg;
    dlg.m_kind = static_cast<int>(size % 4);
    const INT_PTR result = dlg.DoModal();
    FuzzRequire(result == IDOK || result == IDCANCEL, "the dialog ends with OK or Cancel");
    if (const auto problem = console.DialogScriptProblem()) {
        FuzzRequire(problem->rfind("fuzz:", 0) == 0 || problem->rfind("The dialog script", 0) == 0,
                    "a problem names the line or the script");
    }
    return 0;
}
