#pragma once
// The system's colour selection dialog. ChooseColor shows it modally through the user-interface
// backend and answers nonzero when the user confirmed a colour, which is then in rgbResult; on
// Cancel (or when the dialog cannot be shown) it answers 0 and rgbResult is left as it was.
//
// The dialog starts from rgbResult when Flags has CC_RGBINIT (else from black), offers the 16
// custom colours of lpCustColors, and writes the custom colours the user defines back into that
// table at once, whether the user then confirms or cancels, so that the next request offers
// them again. CC_FULLOPEN opens the custom colour part at once; CC_PREVENTFULLOPEN keeps the
// user from defining custom colours. A request whose lStructSize is not sizeof(CHOOSECOLOR), or
// that has no custom colour table, is refused without showing anything.

#include "platform/ui/ui_types.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

// The number of custom colours the dialog keeps.
constexpr int kCustomColorCount = 16;

struct CHOOSECOLOR {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};
using LPCHOOSECOLOR = CHOOSECOLOR*;

BOOL ChooseColor(LPCHOOSECOLOR lpcc);

// What the backend shows and the user changes: the starting colour (the chosen one on return),
// the flags, the owner window and the custom colour table.
struct ColorRequest {
    HWND owner = nullptr;
    DWORD flags = 0;
    COLORREF color = 0;
    COLORREF* customColors = nullptr;
};
