#pragma once
// The windowing library under the GUI backend: started once per process (a wx application
// object over GTK, opening the display), the look of the dialogs (a compact style that lets
// controls take the sizes the templates give them, as the system's classic controls do), the
// dialog fonts and their base units, and the conversions of texts and colours.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include "platform/afx/cstring.h"
#include "platform/ui/ui_backend.h"

class wxWindow;

// Starts the library the first time (answers false when the display cannot be opened); later
// calls answer what the first did. A program that runs its own wx application keeps it.
bool StartWindowing();
// Ends what StartWindowing began, before the display goes away (tests); idempotent.
void StopWindowing();

// Marks a top-level window as one of the framework's, so that the dialog style applies to it
// and its keyboard focus shows from the start.
void ApplyDialogStyle(wxWindow& window);

// The font a template names, at its size: the classic dialog faces ("MS Sans Serif", "MS Shell
// Dlg", ...) are the face the desktop sets its dialogs in, and their 8 points the desktop
// font's size (other sizes in proportion); any other face is taken as named.
wxFont DialogFont(const CString& faceName, int pointSize);
// The desktop's font for the text of dialogs and controls.
wxFont DesktopFont();

// The letter a control's text marks with "&" (upper case), or 0; "&&" stands for "&" itself.
wxChar MnemonicOf(const CString& text);

wxString ToWx(const CString& text);
CString FromWx(const wxString& text);
wxColour ToWxColour(COLORREF color);
COLORREF FromWxColour(const wxColour& color);
