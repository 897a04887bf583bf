#pragma once
// daderud-reg: the command line over the registry of this machine (the file store), shaped like
// Windows' reg:
//
//   daderud-reg query KEY [/v NAME | /ve] [/s]
//   daderud-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]
//   daderud-reg delete KEY [/v NAME | /ve | /va] [/f]
//   daderud-reg export KEY FILE [/y]
//   daderud-reg import FILE
//   daderud-reg COMMAND /?       what the command does (also --help after it)
//   daderud-reg /? | --help      the usage of every command;  daderud-reg --version
//
// KEY starts with a root key in full or short (HKEY_CURRENT_USER or HKCU, HKEY_LOCAL_MACHINE or
// HKLM, HKEY_CLASSES_ROOT or HKCR). TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ
// (DATA split at SEPARATOR, by default the two characters \0), REG_DWORD or REG_QWORD (decimal or
// 0x hexadecimal), REG_BINARY (hexadecimal digits) or REG_NONE. Without /f (or /y for export) a
// value or file that would be overwritten or deleted is asked about first, through the question
// the caller gives (daderud-reg asks on its terminal, reg_question.h). FILE is in the registry
// editor's format (reg_file.h), as Windows' or Wine's editor writes it; an import changes every
// hive it names or none. Switches take "/" or "-" and any case.
//
// The exit status is 0 on success and 1 on failure, with a message on the error stream that
// starts with "daderud-reg: ERROR: ".

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Asks the user a Yes/No question, such as "Value v exists, overwrite?"; true for Yes.
using RegQuestion = std::function<bool(const std::string& question)>;

// Runs one command (args without the program name); answers the exit status.
int RunRegCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RegQuestion& ask);
