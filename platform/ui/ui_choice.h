#pragma once
// The choice of the process's user-interface backend, made once, on first use. The setting
// DADERUD_UI forces one: "gui" (real windows), "console" (message boxes and dialogs on the
// terminal or from a dialog script, see console_ui.h) or "headless" (no user: every message box
// gets the answer that changes nothing and every dialog is cancelled, each reported on standard
// error). Without it, real windows are chosen when a display is present (DISPLAY or
// WAYLAND_DISPLAY) and the console otherwise; on Windows the desktop is the display, and its
// backend shows the system's message boxes (system_ui.h) when the desktop shows windows.
//
// Real windows come from the GUI library of the platform (libdaderud_platform_wx), which
// registers its factory when it is loaded: a program may link it, and otherwise it is loaded
// from the folder of the platform library when real windows are chosen. When it cannot be
// loaded, or the display cannot be opened, the console is used and a line on standard error
// says why.

#include <optional>
#include <string>

#include "platform/ui/ui_backend.h"

// Makes a GUI backend, or answers null when it cannot (no display could be opened).
using GuiBackendFactory = UiBackend* (*)();

// Called by the GUI library when it is loaded.
void RegisterGuiBackendFactory(GuiBackendFactory factory);

enum class UiChoice { Gui, Console, Headless };

// What the settings ask for: the forced backend, else Gui with a display and Console without.
// An unknown DADERUD_UI value is ignored (with a line on standard error).
UiChoice ChosenUi();

// The backend chosen for the process (made on the first call).
UiBackend& ProcessUiBackend();
