#pragma once
// Quitting the Visio that actions leave running. Visio outlives the action that started it (the
// next action finds it again), as on Windows; `daderud-vis visio stop` and a new demo end it here,
// through its automation object's Quit, as a person's File > Exit would, never by a signal.

#include <optional>
#include <ostream>
#include <string>

#include "standins/daderud/action_lock.h"

// Quits the running Visio (the running object of the class that "Visio.Application" names) and
// waits, bounded, for its process to end. Tells out what it did ("Visio (process 1234) has
// quit." or "No Visio is running."); false with a sentence in error when Visio cannot be
// reached or does not end.
bool QuitRunningVisio(std::ostream& out, std::string& error);

// Takes the user's action lock for what ("visio stop", "demo"), after telling out whom it
// waits for when an action that uses Visio runs; nothing, with a sentence in error, when the
// lock cannot be had. Actions wait while it is held.
std::optional<ActionLock> WaitForActions(const std::string& what, std::ostream& out,
                                         std::string& error);

// Quits the running Visio between actions: WaitForActions, then QuitRunningVisio.
bool QuitVisioBetweenActions(const std::string& what, std::ostream& out, std::string& error);
