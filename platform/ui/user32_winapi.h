#pragma once
// The user32 calls of the Windows build's user interface, through plain types only
// (user32_winapi.cpp alone includes <windows.h>).

#include <cstdint>

namespace user32 {

enum class Buttons : std::uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon : std::uint8_t { None, Error, Question, Warning, Information };
enum class Answer : std::uint8_t { None, Ok, Cancel, Yes, No };

// The system's message box (MessageBoxW, no owner): the buttons, the icon, and the button that
// has the focus when it opens, counted from 0 among those buttons. Answers the button the user
// chose, or None when the box could not be shown (error then receives the system's error code).
Answer ShowMessageBox(const char16_t* text, const char16_t* caption, Buttons buttons, Icon icon,
                      unsigned defaultButton, std::uint32_t* error);

// Whether the desktop of this process shows top-level windows: a hidden one is made and
// destroyed. Under Wine without an X server it cannot be made.
bool DesktopShowsWindows();

}  // namespace user32
