// The Windows form of a layout in a process of its own (engine_process.h): the engine program
// daderud-layout-engine.exe beside the running program, started with CreateProcessW, given the
// recipe on its standard input and read from its standard output, while this thread waits on
// the process's handle until the deadline and then ends it (engine_process_winapi.h).

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/win/kernel32_winapi.h"
#include "standins/addons/layout/engine_process.h"
#include "standins/addons/layout/engine_process_winapi.h"

namespace graph_engine {

namespace {

// The engine program, in the folder of the running program.
std::u16string EngineProgram() {
    std::vector<char16_t> buffer(32768);
    const std::uint32_t n =
        kernel32::RunningProgramPath(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    const std::u16string path(buffer.data(), n);
    const std::size_t slash = path.find_last_of(u"\\/");
    return (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) +
           u"daderud-layout-engine.exe";
}

}  // namespace

ApartRun LayOutApart(const Recipe& recipe, const char* engine, double deadlineSeconds) {
    ApartRun run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    const std::u16string program = EngineProgram();
    engine_winapi::Child child;
    std::uint32_t error = 0;
    if (!engine_winapi::Start(program, u"\"" + program + u"\"", child, error)) {
        run.message = "the layout engine " + CString(program).ToUtf8() +
                      " could not be started (error " + std::to_string(error) + ")";
        return run;
    }
    const std::string request = std::string(engine) + "\n" + recipe.Serialize();
    std::string answer;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const bool ended = engine_winapi::Exchange(
        child, request, answer,
        static_cast<std::uint32_t>(std::clamp<long long>(left.count(), 0, 0xFFFFFFFE)));
    const std::uint32_t status = engine_winapi::ExitCode(child.process);
    engine_winapi::Close(child.output);
    engine_winapi::Close(child.process);
    if (!ended) {
        run.timedOut = true;
        run.message = DeadlineMessage(deadlineSeconds);
        return run;
    }
    if (status != 0) {
        run.message = "the layout engine failed";
        return run;
    }
    TakeAnswer(answer, recipe, run);
    return run;
}

}  // namespace graph_engine
