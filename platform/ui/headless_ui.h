#pragma once
// The headless backend, for tests: it plays the user from a queue of expectations that the test
// fills in advance, one per message box, modal dialog (or property sheet) and colour dialog, in
// the order they are to appear.
//
// - A message box takes the next expectation if it is a message box: its answer, and, when
//   the expectation has a text, the box must show exactly that text.
// - A modal dialog takes the next expectation if it is a dialog: the dialog is created and
//   initialised, then the expectation's play runs with a DialogDriver (or, for
//   ExpectModal<T>, a DialogDriverOf<T>) that works the controls and reads them back. The
//   play answers what the user does last: IDOK presses OK, IDCANCEL presses Cancel, 0 does
//   nothing more (the play has closed the dialog itself). Dialogs shown while a play runs
//   (a dialog opened by a button, a message box from a handler) take the following
//   expectations, while the outer dialog stays shown.
// - The colour dialog takes the next expectation if it is a colour dialog, played with a
//   ColorDialogDriver; IDOK confirms the picked colour, IDCANCEL cancels.
//
// Whatever has no expectation of its kind next, differs from it, or is left open by its play,
// is reported through the failure reporter (a test fails on it) and answered with the choice
// that changes nothing (a dialog is cancelled). Expectations left unmet when the backend is
// verified are reported too. The backend records every message box, help request and
// lifecycle event of dialogs, pages and sheets.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/dialog_driver.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_event.h"

class CWnd;

class HeadlessUi : public UiBackend {
public:
    struct Box {
        CString text;
        CString caption;
        UINT type = MB_OK;
    };

    struct HelpRequest {
        CString helpFile;
        long contextId = 0;
    };

    using FailureReporter = std::function<void(const CString& problem)>;
    using DialogPlay = std::function<int(DialogDriver&)>;
    using ColorPlay = std::function<int(ColorDialogDriver&)>;

    explicit HeadlessUi(FailureReporter reporter);
    // Verifies on destruction (see Verify).
    ~HeadlessUi() override;

    // The next box gets this answer; with a text, the box must also show exactly that text.
    void ExpectMessage(int answer);
    void ExpectMessage(const CString& text, int answer = IDOK);

    // The next modal dialog or sheet must be of class T (or derived from it); play is called
    // with a DialogDriverOf<T>& and answers IDOK, IDCANCEL or 0 (see above).
    template <class T, class Play>
    void ExpectModal(Play play) {
        AddModal(
            TypeName(typeid(T)), [](CWnd& w) { return dynamic_cast<T*>(&w) != nullptr; },
            [play = std::move(play)](DialogDriver& d) mutable -> int {
                DialogDriverOf<T> typed(d, dynamic_cast<T&>(d.Window()));
                return play(typed);
            });
    }
    // The next modal dialog or sheet, whatever it is.
    void ExpectModal(DialogPlay play);
    // The next modal dialog, which must be built on this template.
    void ExpectModal(UINT templateId, DialogPlay play);
    // The next colour dialog.
    void ExpectColorDialog(ColorPlay play);

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;
    void OnUiEvent(const UiEvent& event) override;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void ClearBoxes() { m_boxes.clear(); }
    const std::vector<HelpRequest>& HelpRequests() const { return m_help; }
    void ClearHelpRequests() { m_help.clear(); }
    const std::vector<UiEvent>& Events() const { return m_events; }
    // The events in their short form ("108 init", "sheet end 1", see UiEvent::Describe).
    std::vector<std::string> EventLog() const;
    void ClearEvents() { m_events.clear(); }

    // Reports every expectation that nothing met, and forgets them.
    void Verify();

protected:
    void ReportFailure(const CString& problem) { m_reporter(problem); }

private:
    struct Expectation {
        enum class Kind { Message, Modal, Color };
        Kind kind = Kind::Message;
        // Message boxes: the text to check, when checkText is set.
        bool checkText = false;
        CString text;
        int answer = IDOK;
        // Dialogs.
        CString what;
        std::function<bool(ModalRequest&)> matches;
        DialogPlay play;
        ColorPlay colorPlay;
    };

    static CString TypeName(const std::type_info& type);
    void AddModal(const CString& what, std::function<bool(CWnd&)> matches, DialogPlay play);
    static CString Describe(const Expectation& e);
    int Decline(ModalRequest& request);

    FailureReporter m_reporter;
    std::deque<Expectation> m_expected;
    std::vector<Box> m_boxes;
    std::vector<HelpRequest> m_help;
    std::vector<UiEvent> m_events;
};
