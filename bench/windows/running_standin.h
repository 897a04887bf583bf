#pragma once
// What the Windows benchmarks share: the Visio stand-in, daderud-visio.exe, registered in the
// run's own Wine prefix by its own /RegServer, started once through ole32 as the component
// starts it (GetVisioApplication) and kept running for the whole run, so that Wine's activation
// (about a second) is never timed; told to quit at the end, and waited for until its process
// has ended.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/com_runtime.h"
#include "src/visio/visio_application.h"
#include "tests/windows/visio_test_winapi.h"

namespace bench_standin {

// A path given by the build (its DADERUD_* definitions, with "/"), in Windows' spelling.
inline std::u16string WindowsText(const char* path) {
    const std::wstring native = std::filesystem::path(path).make_preferred().native();
    return std::u16string(native.begin(), native.end());
}

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "the Visio stand-in: %s\n", what.c_str());
    std::exit(1);
}

// The stand-in's add-ons path in the run: two folders, as an installation's is.
inline constexpr char16_t kAddonPaths[] =
    u"C:\\Program Files\\Daderud\\Addons;C:\\Users\\Public\\Documents\\Daderud\\Addons";

class RunningStandIn {
public:
    // Attaches to the stand-in running, else starts it; gives it these add-ons paths unless
    // null.
    explicit RunningStandIn(const char16_t* addonPaths = kAddonPaths) {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            Fail("COM cannot be initialised");
        }
        const std::u16string program = WindowsText(DADERUD_VISIO_PROGRAM);
        if (daderud_test::RunProgram(program, u"\"" + program + u"\" /RegServer") != 0) {
            Fail("/RegServer failed");
        }
        if (FAILED(GetVisioApplication(m_app))) {
            Fail("ole32 does not start it");
        }
        long process = 0;
        if (FAILED(m_app.getProcessID(process))) {
            Fail("it does not answer its process");
        }
        m_process = std::make_unique<daderud_test::ProcessWatch>(static_cast<unsigned>(process));
        CComBSTR paths;
        if (addonPaths != nullptr &&
            (FAILED(m_app.putAddonPaths(CComBSTR(addonPaths))) ||
             FAILED(m_app.getAddonPaths(paths)) || paths.view() != addonPaths)) {
            Fail("its add-ons path cannot be set");
        }
    }
    // A stand-in still running a while after Quit fails the run: no process is left behind.
    ~RunningStandIn() {
        const HRESULT quit = m_app.Quit();
        m_app.Release();
        CoUninitialize();
        if (FAILED(quit) || !m_process->Ends(30000)) {
            std::fprintf(stderr, "the Visio stand-in did not end after Quit\n");
            std::_Exit(1);
        }
    }
    RunningStandIn(const RunningStandIn&) = delete;
    RunningStandIn& operator=(const RunningStandIn&) = delete;

    const CVisioApplication& Application() const { return m_app; }

private:
    CVisioApplication m_app;
    std::unique_ptr<daderud_test::ProcessWatch> m_process;
};

// The stand-in of the run, started on first use and quit when the program ends.
inline RunningStandIn& TheStandIn() {
    static RunningStandIn standIn;
    return standIn;
}

}  // namespace bench_standin
