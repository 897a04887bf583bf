// The Windows form of the engine's workers (engine_worker.h): daderud-layout-engine.exe beside
// the running program, started through the platform's child_process.h, its requests written to
// its standard input and its answers read from its standard output with a timeout
// (engine_worker_winapi.h), ended with TerminateProcess.

#include <algorithm>
#include <chrono>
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

int EngineWorker::ReadAny(EngineWorker* const* workers, std::size_t count, int timeoutMs) {
    // Each in turn, a millisecond at a time, until one has written or the time is up.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    do {
        for (std::size_t k = 0; k < count; ++k) {
            const int got = workers[k]->ReadSome(count > 1 ? std::min(1, timeoutMs) : timeoutMs);
            if (got < 0) {
                return static_cast<int>(k);
            }
            if (got > 0) {
                return -1;
            }
        }
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

void EngineWorker::End() {
    engine_winapi::Child child{m_process, m_input, m_output, m_event};
    engine_winapi::End(child);
    m_process = m_input = m_output = m_event = nullptr;
    m_unwanted = 0;
    m_buffer.clear();
}
