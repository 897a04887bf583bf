#pragma once
// DialogWindow: a modal dialog or property sheet of the framework shown as a real window. It is
// made from the dialog's windows once the dialog has been created and initialised: one real
// control per control window, at the frame its template gives it in the dialog font's units;
// a property sheet's tab control becomes a notebook whose pages hold the pages' windows as
// they are created.
//
// The user's input on the real controls goes into the dialog through the same calls that the
// headless user makes (a click, typing, choosing, a tab, Escape, Enter, F1, the close box;
// see user_input.h), so the dialog's message map hears the notifications it would hear on the
// system. After every input the real controls are brought up to date with the dialog's windows
// (texts, check states, enabled and shown states, selections, repainted pictures, new pages),
// and the modal loop ends once the dialog has ended.
//
// Tab and Shift+Tab move the focus in template order (pictures are no stops); Enter presses
// the focused push button, else the default button, which is marked as such; Escape is
// Cancel; Alt with a letter that a text marks with "&" works that control (a label's letter
// moves to the control after it); in a sheet, Ctrl+Tab and Ctrl+Page Down open the next page
// and Ctrl+Shift+Tab and Ctrl+Page Up the one before, wherever the focus is, and the focus
// goes to the first control of the page that comes (a page that may not be left stays, with
// the focus where it was). The focus starts
// on the first control that takes it (on the active page of a sheet) and shows from the
// start; the window is centred on its owner, or on the screen when it has none.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/dialog.h>
#include <wx/font.h>

#include "platform/ui/control_mirror_wx.h"
#include "platform/ui/modal_request.h"
#include "platform/ui/user_input.h"

class wxNotebook;
class wxPanel;
class wxBookCtrlEvent;

class DialogWindow : public wxDialog {
public:
    DialogWindow(wxWindow* owner, ModalRequest& request, const wxFont& font);
    ~DialogWindow() override;

    ModalRequest& Request() const { return m_request; }
    NativeWindow* Root() const { return m_request.Root(); }
    // The real window of a control or page window (the dialog itself for the root); null when
    // it has none.
    wxWindow* WidgetFor(NativeWindow* native) const;
    // The control window behind a real window or any of its parts; null for none.
    NativeWindow* NativeFor(const wxWindow* widget) const;
    // The control window that has the keyboard focus; null for none.
    NativeWindow* FocusedNative() const;
    // How many inputs have gone into the dialog.
    int InputCount() const { return m_inputs; }

    // Gives one input of the user to the dialog; then ends the modal loop when the dialog has
    // ended, else brings the real windows up to date.
    InputResult Route(const std::function<InputResult()>& input);
    // Brings the real windows up to date with the dialog's windows.
    void Sync();

private:
    void Build();
    void BuildChildren(NativeWindow& parent, wxWindow* parentWidget);
    Mirror& AddMirror(NativeWindow& native, wxWindow* parentWidget);
    void AddPage(NativeWindow& page);
    void BindInput(Mirror& mirror);
    // Makes the real window again for the window's kind as it is now.
    void Replace(Mirror& mirror);
    // Alt with a letter, as the system's dialog manager takes it: the control whose text marks
    // the letter with "&" (on the active page, then the dialog's own) is clicked when it is a
    // button (focused first), or, for a label or frame, the focus moves to the next control
    // that takes it. Answers false when no control marks the letter.
    bool PressMnemonic(wxChar letter);
    wxPoint PositionOf(const NativeWindow& native) const;
    wxSize SizeOf(const NativeWindow& native) const;
    void SyncTabs();
    void FocusFirstControl();
    // A sheet's next (step 1) or previous (-1) page, as Ctrl+Tab and Ctrl+Shift+Tab ask; false
    // when the window is no sheet.
    bool StepTab(int step);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);

    ModalRequest& m_request;
    wxFont m_font;
    int m_listHeight = 21;
    std::vector<std::unique_ptr<Mirror>> m_mirrors;
    std::unordered_map<const NativeWindow*, Mirror*> m_byNative;
    std::unordered_map<const wxWindow*, Mirror*> m_byWidget;
    // A property sheet's notebook, its tab control window, one panel per tab, and how much
    // larger the notebook is than the tab control window.
    wxNotebook* m_tabs = nullptr;
    NativeWindow* m_tabWindow = nullptr;
    std::vector<wxPanel*> m_tabPanels;
    wxSize m_tabGrowth;
    int m_inputs = 0;
    bool m_building = false;
    bool m_changingTab = false;
};
