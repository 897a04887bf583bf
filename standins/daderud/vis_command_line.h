#pragma once
// The command line of daderud-vis: one subcommand per host action, parsed with CLI11.
//
//     daderud-vis demo [DIR]           make a demo installation and project, and make it current
//     daderud-vis equipment            the equipment diagram of the current project
//     daderud-vis block --process ID   the block diagram of a process (--step ID: of a step)
//     daderud-vis preferences          the equipment diagram's preferences
//     daderud-vis bitness              prints 64, 32 or 0: the bitness of the installed Visio
//
// Answers the process's exit status: 0 when the action ran (whatever the component told the
// user in its message boxes) and after --help, 1 when there is no project to work on or an
// error reached the host, 2 with a message on err when the command line is wrong.

#include <ostream>

class DaderudHost;

int RunVisCommandLine(DaderudHost& host, int argc, const char* const* argv, std::ostream& out,
                      std::ostream& err);
