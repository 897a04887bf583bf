#pragma once
// Whether a file found in an add-ons folder is a program, and whether it, or a folder above it,
// may be trusted: only what no other user could have put there or changed.
//
// - POSIX (addon_trust.cpp): a program is a regular file that someone may execute; a file or
//   folder is trusted when it is owned by the user or by root and writable by no one else (no
//   group or other write bit, so a world-writable folder, sticky or not, is not trusted).
// - Windows (addon_trust_win.cpp): a program is a regular file whose name ends in ".exe" (in any
//   letter case); a file or folder is trusted when its owner is the user, Administrators, SYSTEM
//   or TrustedInstaller, and its access list exists and allows no right to write, append,
//   delete or change its permissions to anyone else (Everyone, Users, Authenticated Users,
//   another user).

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace visio_standin {

bool IsAddonProgram(const std::filesystem::path& file);

// Why p is not to be trusted by the user this process runs as; empty when it is.
std::string OwnershipProblem(const std::filesystem::path& p);
#ifndef _WIN32
// The same for another user.
std::string OwnershipProblem(const std::filesystem::path& p, uid_t user);
#endif

}  // namespace visio_standin
