// The Windows form of the engine's workers (engine_worker.h): daderud-layout-engine.exe beside
// the running program, started through the platform's child_process.h, its requests written to
// its standard input and its answers read from its standard output with a timeout
// (engine_worker_winapi.h), ended with TerminateProcess.

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/win/kernel32_winapi.h"
#include "standins/addons/layout/engine_worker.h"
#include "standins/addons/layout/engine_worker_winapi.h"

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

bool EngineWorker::Running() const {
    return m_process != nullptr;
}

bool EngineWorker::Start(std::string& message) {
    const std::u16string program = EngineProgram();
    engine_winapi::Child child;
    std::uint32_t error = 0;
    if (!engine_winapi::Start(program, child, error)) {
        message = "the layout engine " + CString(program).ToUtf8() +
                  " could not be started (error " + std::to_string(error) + ")";
        return false;
    }
    m_process = child.process;
    m_input = child.input;
    m_output = child.output;
    m_event = child.event;
    return true;
}

bool EngineWorker::Write(const std::string& block) {
    engine_winapi::Child child{m_process, m_input, m_output, m_event};
    return engine_winapi::Write(child, block.data(), block.size());
}

int EngineWorker::ReadSome(int timeoutMs) {
    engine_winapi::Child child{m_process, m_input, m_output, m_event};
    char buffer[65536];
    std::size_t n = 0;
    const int got =
        engine_winapi::Read(child, buffer, sizeof buffer, static_cast<std::uint32_t>(timeoutMs), n);
    if (got > 0) {
        m_buffer.append(buffer, n);
    }
    return got;
}

void EngineWorker::End() {
    engine_winapi::Child child{m_process, m_input, m_output, m_event};
    engine_winapi::End(child);
    m_process = m_input = m_output = m_event = nullptr;
    m_unwanted = 0;
    m_buffer.clear();
}
