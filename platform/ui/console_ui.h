#pragma once
// The console backend: a message box is printed on standard error; its answer is read from the
// terminal when standard input is one, else taken from the answers queued by the command line,
// else from the setting DADERUD_ANSWER ("yes", "no", "ok" or "cancel"). A question that gets no
// answer any of these ways is answered No (or Cancel), the choice that changes nothing.
//
// Dialogs, property sheets and the colour dialog cannot be shown on the console: each is
// declined with a line that names it and is answered Cancel, without being created. Help
// requests are printed with their file and topic.

#include <cstdio>
#include <deque>

#include "platform/ui/ui_backend.h"

class ConsoleUi : public UiBackend {
public:
    static ConsoleUi& Instance();

    ConsoleUi(std::FILE* in, std::FILE* out, bool interactive);

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;

    // Answers for the next questions, used before the terminal and the setting.
    void QueueAnswer(int answer) { m_queued.push_back(answer); }

private:
    int AskTerminal(UINT buttons);

    std::FILE* m_in;
    std::FILE* m_out;
    bool m_interactive;
    std::deque<int> m_queued;
};

// Reads an answer word ("yes", "y", "no", "n", "ok", "cancel", any case); 0 when it is none.
int ParseAnswerWord(const std::string& word);
