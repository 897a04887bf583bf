#pragma once
// Quitting the Visio that actions leave running. Visio outlives the action that started it (the
// next action finds it again), as on Windows; `daderud-vis visio stop` and a new demo end it here,
// through its automation object's Quit, as a person's File > Exit would, never by a signal.

#include <ostream>
#include <string>

// Quits the running Visio (the running object of the class that "Visio.Application" names) and
// waits, bounded, for its process to end. Tells out what it did ("Visio (process 1234) has
// quit." or "No Visio is running."); false with a sentence in error when Visio cannot be
// reached or does not end.
bool QuitRunningVisio(std::ostream& out, std::string& error);

// Quits the running Visio between actions: first waits for an action that uses it to end (the
// user's action lock), then QuitRunningVisio. what names the caller for an action that waits in
// turn ("visio stop", "demo").
bool QuitVisioBetweenActions(const std::string& what, std::ostream& out, std::string& error);
