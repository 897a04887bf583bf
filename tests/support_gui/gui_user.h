#pragma once
// The person in front of the screen, for one GUI test: installs the session's GUI backend for
// the test's lifetime and plays each window it shows from a queue of expectations, in the order
// they are to appear, as the headless user does. A play works the real window with a driver
// and answers what the person does last: IDOK presses OK, IDCANCEL presses Cancel, 0 nothing
// more (the play has closed the window itself). A window of another kind than expected, one
// that nothing expected, or one left open by its play fails the test and is cancelled;
// expectations left unmet fail the test when the user goes.

#include <deque>
#include <functional>

#include "platform/ui/ui_backend.h"
#include "tests/support_gui/gui_driver.h"
#include "tests/support_gui/gui_session.h"

namespace daderud_test {

class GuiUser {
public:
    using DialogPlay = std::function<int(GuiDriver&)>;
    using MessagePlay = std::function<int(GuiMessageDriver&)>;
    using ColorPlay = std::function<int(GuiColorDriver&)>;

    GuiUser();
    ~GuiUser();
    GuiUser(const GuiUser&) = delete;
    GuiUser& operator=(const GuiUser&) = delete;

    TestGuiUi& Ui() { return m_ui; }

    void ExpectDialog(DialogPlay play);
    // The play of a message box answers the button it presses, or 0 when it closed the box.
    void ExpectMessage(MessagePlay play);
    void ExpectColorDialog(ColorPlay play);

    // Fails the test for every expectation left, and forgets them.
    void Verify();

private:
    struct Expectation {
        GuiUi::Shown::Kind kind;
        DialogPlay dialog;
        MessagePlay message;
        ColorPlay color;
    };

    void OnShown(const GuiUi::Shown& shown);
    void PlayDialog(DialogWindow& window, const DialogPlay& play);

    TestGuiUi& m_ui;
    ScopedUiOverride m_override;
    std::deque<Expectation> m_expected;
};

}  // namespace daderud_test
