#pragma once
// Which message bus the runtime connects to. Internal to the runtime.
//
// - DADERUD_BUS_ADDRESS when set, else the session bus (DBUS_SESSION_BUS_ADDRESS);
// - else the user's private bus: a dbus-daemon listening only on a Unix socket in a folder that
//   only the user can enter ($XDG_RUNTIME_DIR/daderud, else /tmp/daderud-<uid>), started by the
//   first program that needs it. It runs as a daemon of its own, so it outlives the program
//   that started it, and its address is recorded in that folder ("bus.address"), so the next
//   program finds it. A recorded address is followed only when it names that folder's own
//   socket, and a recorded bus that no longer answers is replaced by a new one. A lock file
//   keeps two programs from starting two buses at once.
// Whichever bus it is, its daemon must run as the user (its peer credentials), so that no other
// user's bus reaches this user's programs.
//
// An address that is set but cannot be reached is an error; the runtime does not fall back to
// another bus, so that a server and its clients never end up on different buses.

#include <systemd/sd-bus.h>

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace com_internal {

// A started connection to the bus in use, with its address; null with a sentence in error.
sd_bus* OpenBus(std::string& address, std::string& error);

// The folder of the private bus, created with mode 0700 when missing. A folder that is not a
// real folder, not the user's own, or open to others is refused (false, with a sentence).
bool PrivateBusFolder(std::filesystem::path& folder, std::string& error);

// A started connection to the bus at address; null with a sentence in error. A bus whose daemon
// does not run as this user (its peer credentials), or whose daemon cannot be told, is refused.
sd_bus* ConnectBus(const std::string& address, std::string& error);

// Whether a recorded address names the bus socket of folder ("bus.socket" there, a socket of
// the user's, not a link), as the daemon started there prints it; any other is not followed.
bool IsFoldersOwnBus(const std::string& address, const std::filesystem::path& folder);
// Whether the daemon at the other end of bus runs as user; false with a sentence otherwise.
bool DaemonRunsAs(sd_bus* bus, uid_t user, std::string& error);

// The configuration of a bus of ours that listens on socket and nowhere else.
std::string BusConfiguration(const std::filesystem::path& socket);

}  // namespace com_internal
