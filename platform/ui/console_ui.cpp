#include "platform/ui/console_ui.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/afx/settings.h"
#include "platform/ui/color_dialog.h"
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

const char* Prompt(UINT buttons) {
    switch (buttons) {
        case MB_OKCANCEL:
            return "[OK/Cancel]";
        case MB_YESNO:
            return "[Yes/No]";
        case MB_YESNOCANCEL:
            return "[Yes/No/Cancel]";
        default:
            return "[OK]";
    }
}

const char* AnswerName(int answer) {
    switch (answer) {
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        case IDCANCEL:
            return "Cancel";
        default:
            return "OK";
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
    : m_in(in), m_out(out), m_interactive(interactive) {}

int ConsoleUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    const UINT buttons = type & MB_TYPEMASK;
    std::fprintf(m_out, "\n--- %s ---\n%s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    while (!m_queued.empty()) {
        const int answer = m_queued.front();
        m_queued.pop_front();
        if (Allowed(buttons, answer)) {
            std::fprintf(m_out, "%s %s\n", Prompt(buttons), AnswerName(answer));
            return answer;
        }
    }
    if (buttons == MB_OK && !m_interactive) {
        std::fprintf(m_out, "%s\n", Prompt(buttons));
        return IDOK;
    }
    if (m_interactive) {
        return AskTerminal(buttons);
    }
    int answer = 0;
    if (auto setting = GetSetting("DADERUD_ANSWER")) {
        answer = ParseAnswerWord(*setting);
    }
    if (!Allowed(buttons, answer)) {
        answer = SafeAnswer(buttons);
    }
    std::fprintf(m_out, "%s %s (no terminal)\n", Prompt(buttons), AnswerName(answer));
    return answer;
}

int ConsoleUi::RunModal(ModalRequest& request) {
    std::fprintf(m_out, "\n--- %s ---\nThis dialog cannot be shown on the console. [Cancel]\n",
                 request.Caption().ToUtf8().c_str());
    return IDCANCEL;
}

bool ConsoleUi::ChooseColor(ColorRequest&) {
    std::fprintf(m_out,
                 "\n--- Color ---\nThe colour dialog cannot be shown on the console. [Cancel]\n");
    return false;
}

void ConsoleUi::DisplayHelp(const CString& helpFile, long contextId) {
    std::fprintf(m_out, "\nHelp: topic %ld in %s\n", contextId, helpFile.ToUtf8().c_str());
}

int ConsoleUi::AskTerminal(UINT buttons) {
    for (;;) {
        std::fprintf(m_out, "%s ", Prompt(buttons));
        std::fflush(m_out);
        std::string line;
        int c = 0;
        while ((c = std::fgetc(m_in)) != EOF && c != '\n') {
            line += static_cast<char>(c);
        }
        if (c == EOF && line.empty()) {
            return SafeAnswer(buttons);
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
