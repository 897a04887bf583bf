#pragma once
// The GUI backend: message boxes, modal dialogs and property sheets, the colour dialog and help
// requests as real windows on the desktop, through wxWidgets over GTK.
//
// - A dialog or sheet is created and initialised by the framework, then shown as a
//   DialogWindow (see dialog_window_wx.h) until it ends; its result is the dialog's.
// - A message box is a MessageBoxWindow (see message_box_wx.h). As the console does, every
//   message box is also written on standard error, with the answer it got
//   (message_transcript.h).
// - The colour dialog is the system's (ColorDialogWindow, color_dialog_wx.h): the basic
//   colours, and apart from them the request's 16 custom colours, which the user's "Add to
//   Custom Colors" writes into the request's table at once, whether the user then confirms or
//   cancels, so that the next colour dialog offers the same colours.
// - A help request is written on standard error with its file and topic, and the help file
//   (its Windows path mapped to the native one) is opened with the desktop's viewer for it,
//   through xdg-open, while the dialog goes on. Where there is no xdg-open, the file does not
//   exist, or xdg-open reports that it found no viewer or that the viewer failed, a message box
//   says so. xdg-open takes a file, not a topic: the viewer opens the file at its start.
// - Dialogs are set in the desktop's font (the classic dialog faces of the templates stand for
//   it, see DialogFont), and laid out in base units measured from that font and widened where
//   a text of the template would not fit its control (see dialog_units_wx.h).
//
// Every window is owned by the window the request names (a dialog's parent, the colour
// dialog's owner), else by the innermost window this backend shows, and is centred on it.
//
// Tests watch the windows through a hook called inside each window's modal loop once it is
// shown (see SetShowHook).

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/ui_types.h"

class wxDialog;
struct ColorRequest;
struct DialogControl;
class wxWindow;
class DialogWindow;

class GuiUi : public UiBackend {
public:
    // A window this backend has shown, as the show hook sees it.
    struct Shown {
        enum class Kind { Dialog, MessageBox, Color };
        Kind kind = Kind::Dialog;
        wxDialog* window = nullptr;
        // For dialogs and sheets.
        DialogWindow* dialog = nullptr;
        // For the colour dialog.
        ColorRequest* color = nullptr;
    };
    using ShowHook = std::function<void(const Shown&)>;

    // The windowing library must have been started (StartWindowing).
    GuiUi();
    ~GuiUi() override;

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;
    DialogBaseUnits GetDialogBaseUnits(const DialogTemplate& dialogTemplate) override;

    // Called, inside the modal loop of every window this backend shows, once after it is
    // shown; null for none.
    void SetShowHook(ShowHook hook) { m_hook = std::move(hook); }

    // Where message boxes are written as they are shown and answered (standard error at
    // first); null for nowhere.
    void SetTranscript(std::FILE* out) { m_transcript = out; }

    // How many help files are being opened now (their xdg-open has not ended yet).
    int HelpOpenersRunning() const { return static_cast<int>(m_helpOpeners.size()); }

    // The windows this backend shows now, outermost first.
    const std::vector<wxDialog*>& OpenWindows() const { return m_open; }

private:
    wxWindow* OwnerFor(HWND owner) const;
    void CallHook(wxDialog& window, Shown shown);
    // Tells the user that the topic could not be shown; openerExit is xdg-open's exit code, or
    // one of the two below.
    void HelpNotShown(const CString& helpFile, long contextId, int openerExit);
    static constexpr int kNoFileExit = 2;
    static constexpr int kNoViewerExit = -2;

    ShowHook m_hook;
    std::FILE* m_transcript = stderr;
    std::vector<wxDialog*> m_open;
    std::vector<DialogWindow*> m_dialogs;
    // The units of each template measured so far: its data, its controls and its id.
    using UnitsKey = std::tuple<const DialogTemplate*, const DialogControl*, std::size_t, UINT>;
    std::map<UnitsKey, DialogBaseUnits> m_units;
    // The child watches of the help files' openers still running.
    std::set<unsigned> m_helpOpeners;
};
