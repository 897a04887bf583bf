// The Windows form of host_processes.cpp: programs are copied into an installation and started
// through the platform's child_process.h, where this program's output goes.

#include <stdexcept>

#include "platform/afx/cstring.h"
#include "platform/win/child_process.h"
#include "platform/win/kernel32_winapi.h"
#include "standins/daderud/host_processes.h"
#include "standins/daderud/host_winapi.h"

namespace fs = std::filesystem;

namespace {

std::u16string Wide(const fs::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

}  // namespace

fs::path ThisProgramFolder() {
    char16_t buffer[32768];
    const std::uint32_t n = kernel32::RunningProgramPath(buffer, 32768);
    std::error_code ec;
    if (n == 0) {
        return fs::current_path(ec);
    }
    return fs::path(std::wstring(buffer, buffer + n)).parent_path();
}

std::string ProgramFileName(const std::string& name) {
    return name + ".exe";
}

std::vector<fs::path> AddonCompanions() {
    return {"daderud_platform.dll", "daderud-layout-engine.exe", "fonts"};
}

void PlaceProgram(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return;
    }
    if (!fs::is_regular_file(from, ec)) {
        throw std::runtime_error("the program " + from.string() +
                                 " is missing (it is neither installed nor built)");
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

int RunAndWait(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<std::u16string> all = {Wide(program)};
    for (const std::string& a : args) {
        all.push_back(CString::FromUtf8(a).str());
    }
    void* process = nullptr;
    std::uint32_t error = 0;
    if (!child_process::Start(all, child_process::OwnStandardHandles(), false, &process, &error)) {
        return -1;
    }
    std::uint32_t code = 0;
    const bool ended =
        child_process::WaitForEnd(process, 0xFFFFFFFFu) && child_process::ExitCode(process, &code);
    child_process::Close(process);
    return ended ? static_cast<int>(code) : -1;
}

bool WaitForProcessEnd(long pid, int timeoutMs) {
    return host_winapi::WaitForProcessEnd(static_cast<std::uint32_t>(pid),
                                          static_cast<std::uint32_t>(timeoutMs)) == 1;
}
