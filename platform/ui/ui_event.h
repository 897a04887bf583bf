#pragma once
// Lifecycle events of dialogs, property sheets and pages, told to the user-interface backend as
// the framework runs them, so that a test can assert the sequence: a dialog or page initialised,
// data moved in or out, a page made active or left, a page told OK or Cancel, a dialog or sheet
// ended with its result.

#include <string>

#include "platform/win/wintypes.h"

class CWnd;

struct UiEvent {
    enum class Kind {
        Init,         // WM_INITDIALOG reached the dialog, page or sheet
        ExchangeIn,   // UpdateData(FALSE): members into the controls
        ExchangeOut,  // UpdateData(TRUE): controls into the members
        SetActive,    // a page is being made the active page
        KillActive,   // the active page is being left (or OK pressed on it)
        Ok,           // a page is told that the sheet was accepted (OnApply, then OnOK)
        Cancel,       // a page is told that the sheet was cancelled (OnReset, then OnCancel)
        End,          // a dialog or sheet ended with result
    };

    Kind kind = Kind::Init;
    // The object the event happened to; valid while that object lives.
    const CWnd* window = nullptr;
    // The template id of a dialog or page; 0 for a property sheet.
    UINT templateId = 0;
    // The result, for End.
    int result = 0;

    // "108 init", "108 in", "108 out", "108 active", "108 kill", "108 ok", "108 cancel",
    // "21129 end 1"; a sheet is named "sheet" ("sheet init", "sheet end 2").
    std::string Describe() const;
};

// Tells the backend about an event of this window.
void ReportUiEvent(UiEvent::Kind kind, const CWnd& window, int result = 0);
