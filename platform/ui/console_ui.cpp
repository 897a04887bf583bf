#include "platform/ui/console_ui.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/afx/settings.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/console_color.h"
#include "platform/ui/console_dialog.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/modal_request.h"

namespace {

bool Allowed(UINT buttons, int answer) {
    switch (buttons) {
        case MB_OK:
            return answer == IDOK;
        case MB_OKCANCEL:
            return answer == IDOK || answer == IDCANCEL;
        case MB_YESNO:
            return answer == IDYES || answer == IDNO;
        case MB_YESNOCANCEL:
            return answer == IDYES || answer == IDNO || answer == IDCANCEL;
        default:
            return answer == IDOK;
    }
}

int SafeAnswer(UINT buttons) {
    switch (buttons) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace

int ParseAnswerWord(const std::string& word) {
    std::string w;
    for (char c : word) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (w == "yes" || w == "y") {
        return IDYES;
    }
    if (w == "no" || w == "n") {
        return IDNO;
    }
    if (w == "ok" || w == "o" || w.empty()) {
        return w.empty() ? 0 : IDOK;
    }
    if (w == "cancel" || w == "c") {
        return IDCANCEL;
    }
    return 0;
}

ConsoleUi& ConsoleUi::Instance() {
    static ConsoleUi instance(stdin, stderr, ::isatty(STDIN_FILENO) == 1);
    return instance;
}

ConsoleUi::ConsoleUi(std::FILE* in, std::FILE* out, bool interactive)
    : m_in(in), m_out(out), m_interactive(interactive), m_terminal(in, out) {}

int ConsoleUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    const UINT buttons = type & MB_TYPEMASK;
    WriteMessageShown(m_out, caption, text);
    if (buttons != MB_OK && !m_queued.empty()) {
        const int answer = m_queued.front();
        m_queued.pop_front();
        if (Allowed(buttons, answer)) {
            WriteMessageAnswer(m_out, buttons, answer);
            return answer;
        }
        const int safe = SafeAnswer(buttons);
        std::fprintf(m_out, "%s The answer given, %s, does not fit this question: %s.\n",
                     MessageButtonsText(buttons), MessageAnswerText(answer),
                     MessageAnswerText(safe));
        return safe;
    }
    if (m_interactive) {
        return AskTerminal(buttons);
    }
    if (buttons == MB_OK) {
        WriteMessageAnswer(m_out, buttons, IDOK);
        return IDOK;
    }
    int answer = 0;
    if (auto setting = GetSetting("DADERUD_ANSWER")) {
        answer = ParseAnswerWord(*setting);
    }
    if (!Allowed(buttons, answer)) {
        answer = SafeAnswer(buttons);
    }
    WriteMessageAnswer(m_out, buttons, answer, "(no terminal)");
    return answer;
}

ConsoleCommandSource* ConsoleUi::Commands() {
    if (m_script) {
        return &*m_script;
    }
    return m_interactive ? &m_terminal : nullptr;
}

int ConsoleUi::RunModal(ModalRequest& request) {
    ConsoleCommandSource* commands = Commands();
    if (commands == nullptr) {
        std::fprintf(m_out,
                     "\n--- %s ---\nThere is no terminal to show this dialog on and no dialog "
                     "script to play it: it is cancelled.\n",
                     request.Caption().ToUtf8().c_str());
        return IDCANCEL;
    }
    ConsoleDialogSession session(request, *commands, m_out);
    return session.Run();
}

bool ConsoleUi::ChooseColor(ColorRequest& request) {
    ConsoleCommandSource* commands = Commands();
    if (commands == nullptr) {
        std::fprintf(m_out,
                     "\n--- Color ---\nThere is no terminal to show the colour dialog on and no "
                     "dialog script to play it: it is cancelled.\n");
        return false;
    }
    ConsoleColorSession session(request, *commands, m_out);
    return session.Run();
}

void ConsoleUi::DisplayHelp(const CString& helpFile, long contextId) {
    std::fprintf(m_out, "\nHelp: topic %ld in %s\n", contextId, helpFile.ToUtf8().c_str());
}

std::optional<std::string> ConsoleUi::QueueAnswers(const std::vector<std::string>& words) {
    std::vector<int> answers;
    for (const std::string& word : words) {
        const int answer = ParseAnswerWord(word);
        if (answer == 0) {
            return "\"" + word + "\" is not an answer: yes, no, ok or cancel.";
        }
        answers.push_back(answer);
    }
    m_queued.insert(m_queued.end(), answers.begin(), answers.end());
    return std::nullopt;
}

std::optional<std::string> ConsoleUi::SetDialogScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return "The dialog script " + file.string() + " cannot be read: " + std::strerror(errno) +
               ".";
    }
    return SetDialogScript(in, file.string());
}

std::optional<std::string> ConsoleUi::SetDialogScript(std::istream& script,
                                                      const std::string& name) {
    std::string error;
    std::optional<ScriptCommands> loaded = ScriptCommands::Load(script, name, &error);
    if (!loaded) {
        return error;
    }
    m_script = std::move(loaded);
    return std::nullopt;
}

std::optional<std::string> ConsoleUi::DialogScriptProblem() const {
    if (!m_script) {
        return std::nullopt;
    }
    if (!m_script->Problem().empty()) {
        return m_script->Problem();
    }
    if (const std::size_t left = m_script->Remaining(); left > 0) {
        return "The dialog script " + m_script->Name() + " has " + std::to_string(left) +
               (left == 1 ? " command" : " commands") + " that no dialog took, from line " +
               std::to_string(m_script->NextLine()) + " on.";
    }
    return std::nullopt;
}

int ConsoleUi::AskTerminal(UINT buttons) {
    for (;;) {
        std::fprintf(m_out, "%s ", MessageButtonsText(buttons));
        std::fflush(m_out);
        std::string line;
        int c = 0;
        while ((c = std::fgetc(m_in)) != EOF && c != '\n') {
            line += static_cast<char>(c);
        }
        if (c == EOF && line.empty()) {
            const int safe = SafeAnswer(buttons);
            std::fprintf(m_out, "\n%s (the terminal's input has closed)\n",
                         MessageAnswerText(safe));
            return safe;
        }
        int answer = ParseAnswerWord(line);
        if (answer == 0 && buttons == MB_OK) {
            answer = IDOK;
        }
        if (Allowed(buttons, answer)) {
            return answer;
        }
    }
}
