#pragma once
// The user-interface backend of the Windows build when the desktop shows windows
// (system_ui_win.cpp): message boxes are the system's own (user32's MessageBoxW), with the
// buttons, the icon and the default button the type asks for, and the system's answer mapped
// back; the text and the caption go as they are, in UTF-16. Like the real windows of the Linux
// build it writes every message box, with its answer, on standard error
// (message_transcript.h). A box the system cannot show is asked on the console instead, after a
// line that says why. Dialogs, property sheets, the colour dialog and help are the console's
// (real Windows dialogs are not built).

#include "platform/ui/ui_backend.h"

class SystemUi final : public UiBackend {
public:
    // The backend of the process, or null when the desktop shows no windows (under Wine without
    // an X server, for one).
    static SystemUi* Instance();

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;
    DialogBaseUnits GetDialogBaseUnits(const DialogTemplate& dialogTemplate) override;
};
