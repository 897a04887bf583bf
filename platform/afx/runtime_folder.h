#pragma once
// The user's runtime folder of the product: $XDG_RUNTIME_DIR/daderud, else /tmp/daderud-<uid>.
// It holds what the programs of one user share while they run: the private message bus (its
// socket, configuration and address), the log of the servers and add-ons COM starts, and the
// lock that keeps one action at a time.

#include <filesystem>
#include <string>

// The folder, created with mode 0700 when missing. A folder that is not a real folder (a
// symbolic link, for one), not the user's own, or open to others is refused: false, with a
// sentence in error.
bool UserRuntimeFolder(std::filesystem::path& folder, std::string& error);

// The log that receives the standard output and error of the servers COM starts (and of the
// add-ons they run): DADERUD_COM_SERVER_LOG, else servers.log in the runtime folder; empty when
// neither can be had.
std::filesystem::path ServerLogFile();
