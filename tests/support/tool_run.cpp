#include "tests/support/tool_run.h"

namespace daderud_test {

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch) {
    ProgramOptions options;
    options.endGroupOnExit = true;
    return RunProgram(program, args, scratch, options);
}

}  // namespace daderud_test
