#pragma once
// The user's hands at the X server: pointer clicks and key presses made by the XTEST extension
// on the toolkit's own connection, so that they reach the windows as a person's input does
// (the toolkit's widgets react, then the backend). Settle waits until the server has handled
// everything sent and the toolkit has dispatched every event that came of it; nothing sleeps.

#include <string>

class wxWindow;
typedef struct _GtkWidget GtkWidget;

namespace daderud_test {

// Modifier keys held while a key is pressed.
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

// Gives the keyboard focus of the X server to the top-level window of this one, once that
// window has been laid out and drawn since the last input.
void FocusTopLevel(wxWindow& window);
// Clicks the left button at a point of the window (its centre by default).
void ClickAt(wxWindow& window, int x = -1, int y = -1);
// Clicks the left button at the centre of a toolkit widget (a part of a native dialog).
void ClickWidget(GtkWidget* widget);
// Presses and releases a key by its X key name ("Tab", "Return", "Escape", "F1", "a").
void PressKey(const std::string& keyName, unsigned modifiers = kNoModifier);
// Types the characters of a text (letters, digits and common punctuation).
void TypeKeys(const std::string& text);
// Asks the window to close, as the window manager does when the user clicks its close box.
void CloseTopLevel(wxWindow& window);
// Waits until the server has handled all input sent and the toolkit has dispatched all events.
void Settle();
// Waits until the window has been drawn on the screen after this call.
void WaitUntilDrawn(wxWindow& window);

}  // namespace daderud_test
