#pragma once
// The console backend: message boxes, dialogs, property sheets and the colour dialog on a
// terminal, or played from answers and a dialog script where there is none. Everything it shows
// is written to its output (standard error for the process's backend).
//
// Message boxes: the text is written out with its caption. A question (a box with more than
// one button) takes the next of the queued answers (QueueAnswers: the command line's answers,
// in order); an answer that does not fit the question (ok for a Yes/No question) is told and
// the question is answered with the choice that changes nothing (No, else Cancel). Without a
// queued answer the question is asked on the terminal when standard input is one, else answered
// by the setting DADERUD_ANSWER ("yes", "no", "ok" or "cancel") when it fits, else with the
// choice that changes nothing. A notice (OK alone) takes no queued answer; on the terminal it
// waits for Enter.
//
// Dialogs and property sheets are created from their templates and worked with commands (see
// console_dialog.h for the commands, console_controls.h for how controls are listed and named):
// from the dialog script when one is set (SetDialogScript), else typed on the terminal. The
// colour dialog works the same way (console_color.h). A dialog opened from another one takes
// the following commands and then the first continues. When the script runs out, or stops at a
// command it cannot carry out, the open dialogs are cancelled, each with a line that says so;
// later dialogs are cancelled the same way. With neither a script nor a terminal a dialog is
// cancelled without being created, with a line that names it.
//
// Help requests are written out with their file and topic.
//
// What a host's command line calls, before the action that shows dialogs:
//
//     ConsoleUi& console = ConsoleUi::Instance();
//     if (auto error = console.QueueAnswers({"yes", "no"})) { /* report *error, exit 2 */ }
//     if (auto error = console.SetDialogScript("setup.txt")) { /* report *error, exit 2 */ }
//     ... run the action ...
//     if (auto problem = console.DialogScriptProblem()) { /* report *problem */ }
//
// The answers and the script reach dialogs only while this backend is the one in use: a
// program given them uses the console for that action (ScopedUiOverride with Instance(), or
// DADERUD_UI=console), whether or not a display is present.

#include <cstdio>
#include <deque>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/console_command_source.h"
#include "platform/ui/ui_backend.h"

class ConsoleUi : public UiBackend {
public:
    // The backend of the process: standard input, standard error, and a terminal when standard
    // input is one.
    static ConsoleUi& Instance();

    ConsoleUi(std::FILE* in, std::FILE* out, bool interactive);

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;

    // Answers for the next questions, in order, used before the terminal and the setting.
    void QueueAnswer(int answer) { m_queued.push_back(answer); }
    // Queues the answers these words name (see ParseAnswerWord). When one of them names no
    // answer, queues none and answers a sentence that names it.
    std::optional<std::string> QueueAnswers(const std::vector<std::string>& words);
    // The answers queued and not yet used.
    const std::deque<int>& QueuedAnswers() const { return m_queued; }

    // Dialogs take their commands from this script instead of the terminal. The whole script
    // is read and checked now: when the file cannot be read, or a line is not a well-formed
    // command, nothing changes and the answer is a sentence that names the file (and the
    // line). A new script replaces the one set before.
    std::optional<std::string> SetDialogScript(const std::filesystem::path& file);
    // The same from a stream; name stands for it in messages ("name:7").
    std::optional<std::string> SetDialogScript(std::istream& script, const std::string& name);
    // After the action: a sentence when the script stopped at a command it could not carry
    // out, ran out while a dialog was open, or holds commands that no dialog took; nothing
    // when there is no script or it played through.
    std::optional<std::string> DialogScriptProblem() const;

private:
    int AskTerminal(UINT buttons);
    // Where the commands of a dialog come from now: the script, else the terminal; null when
    // there is neither.
    ConsoleCommandSource* Commands();

    std::FILE* m_in;
    std::FILE* m_out;
    bool m_interactive;
    std::deque<int> m_queued;
    TerminalCommands m_terminal;
    std::optional<ScriptCommands> m_script;
};

// Reads an answer word ("yes", "y", "no", "n", "ok", "cancel", "c", any case); 0 when it is
// none.
int ParseAnswerWord(const std::string& word);
