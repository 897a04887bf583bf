#pragma once
// daderud-vis.exe run as a person runs it at the command prompt: through the command interpreter,
// its standard output and standard error in one, with the environment of the test's process. The
// run is over when the interpreter has ended (process_winapi.h: under Wine a process it starts
// may hold the output pipe long after).

#include <filesystem>
#include <string>
#include <vector>

namespace daderud_test {

struct VisRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs daderud-vis.exe with these arguments, each quoted by CommandLineToArgvW's rules (none may
// hold a character the command interpreter acts on: & | < > ^ %).
VisRun RunVis(const std::vector<std::u16string>& arguments);

// A native path as an argument.
std::u16string Argument(const std::filesystem::path& path);

}  // namespace daderud_test
