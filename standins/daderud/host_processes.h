#pragma once
// The processes and program files daderud-vis deals with, in the form of the system it runs on
// (host_processes.cpp on Linux, host_processes_win.cpp on Windows): the folder it runs from,
// the programs a demo installation puts in place and runs, the end of a Visio it has quit.

#include <filesystem>
#include <string>
#include <vector>

// The folder of the running program (symbolic links resolved).
std::filesystem::path ThisProgramFolder();

// The file name of a program named name on this system: name itself on Linux, name.exe on
// Windows.
std::string ProgramFileName(const std::string& name);

// What an add-on finds in its own folder, which travels with the add-ons (names relative to the
// add-on's folder): nothing on Linux, where the add-on is a link to the program where it is
// installed; on Windows the platform's DLL, the layout engine's process and the fonts folder
// of the text metrics.
std::vector<std::filesystem::path> AddonCompanions();

// Puts the program (or, on Windows, a companion file or folder) from into the installation as
// to. On Linux a symbolic link, so that the program finds its libraries where it is installed
// (its RUNPATH is relative to its own folder); on Windows a copy, with its companions beside it.
// Throws std::runtime_error when from is not there or to cannot be made.
void PlaceProgram(const std::filesystem::path& from, const std::filesystem::path& to);

// Runs a program with arguments (not through a shell) and waits for it; answers its exit
// status, -1 when it could not be started or did not end normally.
int RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& args);

// Waits, at most timeoutMs, for the process with this identifier to end; true when it has
// ended (or no longer exists), false when it still runs at the bound.
bool WaitForProcessEnd(long pid, int timeoutMs);
