// The user32 bridge of the Windows build's user interface (user32_winapi.h).

#include "platform/ui/user32_winapi.h"

#include <windows.h>

// The casts to LPCWSTR below reinterpret the caller's char16_t text in place, without conversion,
// so the units must have the same size.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace user32 {

Answer ShowMessageBox(const char16_t* text, const char16_t* caption, Buttons buttons, Icon icon,
                      unsigned defaultButton, std::uint32_t* error) {
    UINT type = MB_OK;
    switch (buttons) {
        case Buttons::Ok:
            type = MB_OK;
            break;
        case Buttons::OkCancel:
            type = MB_OKCANCEL;
            break;
        case Buttons::YesNo:
            type = MB_YESNO;
            break;
        case Buttons::YesNoCancel:
            type = MB_YESNOCANCEL;
            break;
    }
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Error:
            type |= MB_ICONERROR;
            break;
        case Icon::Question:
            type |= MB_ICONQUESTION;
            break;
        case Icon::Warning:
            type |= MB_ICONWARNING;
            break;
        case Icon::Information:
            type |= MB_ICONINFORMATION;
            break;
    }
    static constexpr UINT kDefaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
    // Anything above 2 falls back to the third entry, so the index stays inside the table: 5
    // selects MB_DEFBUTTON3.
    type |= kDefaults[defaultButton < 3 ? defaultButton : 2];
    // Cleared first so that an error left by an earlier call cannot be reported as the reason this
    // box failed.
    SetLastError(ERROR_SUCCESS);
    const int chosen = MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text),
                                   reinterpret_cast<LPCWSTR>(caption), type);
    *error = 0;
    switch (chosen) {
        case IDOK:
            return Answer::Ok;
        case IDCANCEL:
            return Answer::Cancel;
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        // MessageBoxW answers 0 on failure, which ends up here. The error code is read at once,
        // before another system call can replace it.
        default:
            *error = GetLastError();
            return Answer::None;
    }
}

bool DesktopShowsWindows() {
    // The probe lacks WS_VISIBLE, so nothing appears on the screen, and STATIC is a predefined
    // class, so none has to be registered first.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        return false;
    }
    DestroyWindow(probe);
    return true;
}

}  // namespace user32
