#pragma once
// ConsoleDialogSession: a modal dialog or property sheet worked on the console. The dialog is
// created from its template and initialised as on screen, its controls are listed (see
// console_controls.h), and then it takes the commands of the person (console_commands.h) until
// it ends:
//
//     check CONTROL [on|off]   uncheck CONTROL   type CONTROL TEXT   choose CONTROL ENTRY|NUMBER
//     tab NAME|NUMBER   press OK|Cancel|Help|Apply|BUTTON   click CONTROL   ok   cancel
//     key escape|enter|f1 [CONTROL]   close   list   help
//
// Every input goes through the user's input calls (user_input.h), as a person's clicks and
// typing do on screen, so the dialog's message map hears the same notifications; windows that
// input invalidated are painted after it. After each command the rows of the controls whose
// state changed are shown (all rows when another tab was opened). When the dialog ends, a line
// gives its result.

#include "platform/ui/console_controls.h"
#include "platform/ui/console_session.h"
#include "platform/ui/modal_request.h"
#include "platform/ui/user_input.h"

class ConsoleDialogSession : public ConsoleSession {
public:
    ConsoleDialogSession(ModalRequest& request, ConsoleCommandSource& commands, std::FILE* out)
        : ConsoleSession(commands, out), m_request(request) {}

    // Creates the dialog, plays it and answers its result; -1 when it could not be created.
    int Run();

protected:
    bool IsOpen() const override { return m_request.IsOpen(); }
    std::string Title() const override { return m_request.Caption().ToUtf8(); }
    CommandScope Scope() const override { return CommandScope::Dialog; }
    std::string Execute(const ConsoleCommand& command) override;
    void Cancel() override;

private:
    NativeWindow* Top() const { return m_request.Root(); }
    // A sentence for input that did not go through; empty when it did. A refusal is the
    // dialog's own answer and is told, not an error.
    std::string Input(InputResult result, const std::string& what);

    std::string DoCheck(const ConsoleCommand& command);
    std::string DoPress(const std::string& name);
    std::string DoType(const ConsoleCommand& command);
    std::string DoChoose(const ConsoleCommand& command);
    std::string DoTab(const std::string& name);
    std::string DoKey(const ConsoleCommand& command);
    // Shows what the last input changed.
    void ShowChanges(const std::vector<ControlRow>& before, const std::string& tabsBefore);

    ModalRequest& m_request;
};
