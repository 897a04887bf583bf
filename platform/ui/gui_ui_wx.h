#pragma once
// The GUI backend: message boxes, modal dialogs and property sheets, the colour dialog and help
// requests as real windows on the desktop, through wxWidgets over GTK.
//
// - A dialog or sheet is created and initialised by the framework, then shown as a
//   DialogWindow (see dialog_window_wx.h) until it ends; its result is the dialog's.
// - A message box is a MessageBoxWindow (see message_box_wx.h). As the console does, every
//   message box is also written on standard error, with the answer it got
//   (message_transcript.h).
// - The colour dialog is the toolkit's colour chooser, starting from the request's colour,
//   with the request's 16 custom colours as its palette; the palette the user leaves is
//   written back into the request's table whether the user confirms or cancels, so that the
//   next colour dialog offers the same colours.
// - A help request is written on standard error with its file and topic (the help files'
//   viewer is not part of this platform).
// - Dialog templates are laid out in the base units of the font they name, as the toolkit
//   draws it.
//
// Every window is owned by the window the request names (a dialog's parent, the colour
// dialog's owner), else by the innermost window this backend shows, and is centred on it.
//
// Tests watch the windows through a hook called inside each window's modal loop once it is
// shown (see SetShowHook).

#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/ui_types.h"

class wxDialog;
struct ColorRequest;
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
    DialogBaseUnits GetDialogBaseUnits(const CString& fontName, int pointSize) override;

    // Called, inside the modal loop of every window this backend shows, once after it is
    // shown; null for none.
    void SetShowHook(ShowHook hook) { m_hook = std::move(hook); }

    // Where message boxes are written as they are shown and answered (standard error at
    // first); null for nowhere.
    void SetTranscript(std::FILE* out) { m_transcript = out; }

    // The windows this backend shows now, outermost first.
    const std::vector<wxDialog*>& OpenWindows() const { return m_open; }

private:
    wxWindow* OwnerFor(HWND owner) const;
    void CallHook(wxDialog& window, Shown shown);

    ShowHook m_hook;
    std::FILE* m_transcript = stderr;
    std::vector<wxDialog*> m_open;
    std::vector<DialogWindow*> m_dialogs;
    std::map<std::pair<std::u16string, int>, DialogBaseUnits> m_units;
};
