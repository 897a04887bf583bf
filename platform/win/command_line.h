#pragma once
// Windows command lines: one text that the started program splits into its arguments. The
// rules are those of CommandLineToArgvW:
// - Arguments are separated by blanks and tabs, any number of them.
// - The first argument, the program, is special: when it starts with a double quote it runs to
//   the next double quote, whatever stands between (blanks, backslashes); otherwise it runs to
//   the first blank or tab. Backslashes and quotes have no other meaning in it. A command line
//   that starts with a blank has an empty program.
// - In every later argument a double quote opens or closes a quoted part, in which blanks and
//   tabs are kept. 2n backslashes followed by a double quote give n backslashes and the quote
//   opens or closes; 2n+1 backslashes followed by a double quote give n backslashes and a
//   literal quote; backslashes not followed by a double quote are kept as they are. Inside a
//   quoted part, two double quotes give one literal quote and end the quoted part.

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/wintypes.h"

// The arguments of a command line, the program first; none for an empty text.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// The inverse: one argument (not the program) as a command line writes it, so that the rules
// above give it back exactly. Left as it is when it needs nothing (not empty, no blank, tab,
// line break or double quote); otherwise in double quotes, each quote preceded by a backslash
// and the backslashes before a quote, or before the closing quote, doubled.
std::u16string QuoteCommandLineArgument(std::u16string_view argument);
// A whole command line: the program in double quotes, then each argument quoted as above, one
// blank between. False when it cannot be written so that it splits back into these arguments:
// no arguments, a program that holds a double quote, or a zero character anywhere.
bool MakeCommandLine(const std::vector<std::u16string>& args, std::u16string& commandLine);

// As Windows offers it: an array of numArgs zero-terminated arguments in one block, freed with
// LocalFree. An empty command line gives the path of the running program as its only argument.
// A null commandLine or numArgs answers null.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* numArgs);
HLOCAL LocalFree(HLOCAL memory);
