#pragma once
// The command line of daderud-vis: one subcommand per host action, parsed with CLI11.
//
//     daderud-vis bitness     prints 64, 32 or 0: the bitness of the installed Visio
//
// Answers the process's exit status: 0 when the action ran (whatever it answered) and after
// --help, 2 with a message on err when the command line is wrong.

#include <ostream>

class DaderudHost;

int RunVisCommandLine(DaderudHost& host, int argc, const char* const* argv, std::ostream& out,
                      std::ostream& err);
