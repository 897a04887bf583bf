#pragma once
// Another program run as a real process by a test: no standard input, its output caught, in a
// process group of its own that is ended when the program returns, so that nothing it started
// is left running.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace daderud_test {

using ToolRun = ProgramRun;

// Runs program (a path) with args; its output goes through files in scratch.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch);

}  // namespace daderud_test
