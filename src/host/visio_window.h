#pragma once
// Bringing Visio's window to the front: the top-level window of class "VISIOA" is shown
// maximised, repainted at once and put at the top of the window order. Without such a window
// the user is told "Couldn't find Visio window" in an OK box.

// True when the window was found.
bool BringVisioWindowToFront();
