// daderud-visio: a stand-in for Visio that answers as Visio does, for the component, the tests
// and a person.
//
//     daderud-visio /RegServer      writes the registry keys through which Visio is found
//     daderud-visio /UnregServer    removes them
//     daderud-visio [-Embedding | /Automation]
//                                   runs: registers the application as Visio's running object
//                                   and class object, shows a window of class "VISIOA" and
//                                   serves calls until Quit
//
// The switches compare without regard to case and may start with "/" or "-". Settings:
// DADERUD_VISIO_LOG and the failure modes (visio_faults.h, README.md).

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/program_version.h"
#include "platform/afx/runtime_folder.h"
#include "platform/com/com_runtime.h"
#ifdef _WIN32
#include "platform/win/kernel32_winapi.h"
#include "standins/visio/visio_process_winapi.h"
#endif
#include "src/visio/visio_unknown.h"
#include "standins/visio/call_log.h"
#include "standins/visio/class_factory.h"
#include "standins/visio/served_application.h"
#include "standins/visio/visio_registration.h"
#include "standins/visio/visio_server.h"
#include "standins/visio/visio_window.h"

namespace {

using namespace visio_standin;

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool IsSwitch(const std::string& arg, const char* name) {
    return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') && Lower(arg.substr(1)) == name;
}

#ifdef _WIN32
std::filesystem::path ThisProgram(const char*) {
    std::u16string buffer(32768, u'\0');
    buffer.resize(
        kernel32::RunningProgramPath(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    return std::filesystem::path(std::wstring(buffer.begin(), buffer.end()));
}

int ProcessId() {
    return _getpid();
}

// COM starts a local server with no standard output or error of its own: as on Linux, where
// the activation sends them there, they go to the server log, and so do those of the add-ons
// it runs.
void OutputToServerLog() {
    const std::filesystem::path log = ServerLogFile();
    if (!log.empty()) {
        visio_process::SendOutputTo(std::u16string(log.native().begin(), log.native().end()));
    }
}
#else
std::filesystem::path ThisProgram(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0) : self;
}

int ProcessId() {
    return static_cast<int>(getpid());
}
#endif

#ifdef _WIN32
// The class object serves one activation, the one that started this Visio, and then leaves
// public view; clients find a running Visio as the running object. The system's activation
// (Wine's) hands out a registered class object until it is revoked, also one whose process was
// killed, and before any registered after it: so no class object of a Visio that died is left
// to be handed to the next action, which then starts a new Visio.
constexpr DWORD kClassObjectUse = REGCLS_SINGLEUSE;
#else
// The bus drops the names of a process that died, its class object's among them.
constexpr DWORD kClassObjectUse = REGCLS_MULTIPLEUSE;
#endif

int Serve(const CallLog& log) {
    if (FAILED(CoInitialize(nullptr))) {
        log.Write("cannot initialise COM");
        return 1;
    }
    auto server = std::make_shared<VisioServer>(VisioFaults::FromSettings(), log);
    server->StartUp();
    CComPtr<IDispatch> application;
    application.Attach(new CServedApplication(server));
    CComPtr<IClassFactory> factory;
    factory.Attach(new CVisioClassFactory(application.get()));

    DWORD running = 0;
    DWORD classObject = 0;
    HRESULT hr = RegisterActiveObject(application.get(), CLSID_VisioApplication,
                                      ACTIVEOBJECT_STRONG, &running);
    if (SUCCEEDED(hr)) {
        hr = CoRegisterClassObject(CLSID_VisioApplication, factory.get(), CLSCTX_LOCAL_SERVER,
                                   kClassObjectUse, &classObject);
        if (FAILED(hr)) {
            RevokeActiveObject(running, nullptr);
        }
    }
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        log.Write(std::string("cannot register: ") + code);
        CoUninitialize();
        return 1;
    }

    bool registered = true;
    auto revoke = [&] {
        if (registered) {
            RevokeActiveObject(running, nullptr);
            CoRevokeClassObject(classObject);
            registered = false;
        }
    };
    // The window shows the active drawing, at its active page until the user turns to another;
    // the user's close quits, as Quit does.
    const auto activeDrawing = [&server]() -> VisioWindow::Shown {
        const auto active = server->ActiveDocument();
        return active == nullptr ? VisioWindow::Shown{}
                                 : VisioWindow::Shown{&active->drawing, active->activePage};
    };
    VisioWindow window(server->faults().noWindow, server->Title(), activeDrawing,
                       [&server] { server->Quit(); });
    server->onTitle = [&window](const std::u16string& title) { window.SetTitle(title); };
    server->onChange = [&window] { window.Changed(); };
    server->onQuit = [&] {
        // The window goes and the name is given up before Quit answers; the loop then ends.
        window.Close();
        revoke();
        CoStopServing(0);
    };
    // An add-on runs at most as long as its caller waits for Run: past that it is ended.
    server->waitReadable = [](WaitHandle process) {
        DWORD index = 0;
        const HRESULT waited = CoWaitForMultipleHandles(0, CoCallTimeout(u"Run", DISPATCH_METHOD),
                                                        1, &process, &index);
        return waited == S_OK ? S_OK : waited == S_FALSE ? RPC_E_TIMEOUT : E_FAIL;
    };
    // An add-on reaches this Visio with GetActiveObject on the bus it inherits; the process
    // number lets it check that it found this one (Application.ProcessID).
    server->addonArguments = {"/visio=" + std::to_string(ProcessId())};
    log.Write("registered");

    const int code = CoServeCalls();
    window.Close();
    revoke();
    server->onTitle = nullptr;
    server->onChange = nullptr;
    server->onQuit = nullptr;
    factory.Release();
    application.Release();
    CoUninitialize();
    log.Write("exit " + std::to_string(code));
    return code;
}

}  // namespace

constexpr const char* kUsage =
    "Usage: daderud-visio [/RegServer | /UnregServer | -Embedding | /Automation]\n"
    "A stand-in for Visio: an automation server that answers as Visio does.\n"
    "\n"
    "  /RegServer     write the registry keys through which Visio is found (the ProgID\n"
    "                 Visio.Application, its class with this program as LocalServer32, the\n"
    "                 App Paths entry of visio.exe) and exit\n"
    "  /UnregServer   remove those keys and exit\n"
    "  -Embedding, /Automation\n"
    "                 run as the running Visio: register the application as the running\n"
    "                 object and class object on the message bus, show a window of class\n"
    "                 \"VISIOA\" and serve calls until Quit (or the window is closed)\n"
    "  --help         show this and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "COM starts it with -Embedding when the component asks for Visio. Switches take / or -\n"
    "and any case. Settings: DADERUD_VISIO_LOG (a file that gets a line for each start, call\n"
    "served and add-on run) and the failure modes of the stand-in's README.\n";

int main(int argc, char** argv) {
    const CallLog log = CallLog::FromSettings();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || IsSwitch(args[0], "?"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("%s\n", ProgramVersionLine("daderud-visio").c_str());
        return 0;
    }
    for (const std::string& a : args) {
        if (IsSwitch(a, "regserver")) {
            const std::filesystem::path program = ThisProgram(argv[0]);
            const std::u8string path = program.u8string();
            log.Write("register " +
                      QuoteForLog(CString::FromUtf8(std::string(path.begin(), path.end())).str()));
            const LONG error = RegisterVisioServer(program);
            if (error != ERROR_SUCCESS) {
                std::fprintf(stderr, "daderud-visio: cannot register (registry error %ld)\n",
                             static_cast<long>(error));
                return 1;
            }
            return 0;
        }
        if (IsSwitch(a, "unregserver")) {
            log.Write("unregister");
            const LONG error = UnregisterVisioServer();
            if (error != ERROR_SUCCESS) {
                std::fprintf(stderr, "daderud-visio: cannot unregister (registry error %ld)\n",
                             static_cast<long>(error));
                return 1;
            }
            return 0;
        }
        if (!IsSwitch(a, "embedding") && !IsSwitch(a, "automation")) {
            std::fprintf(stderr,
                         "daderud-visio: unknown argument \"%s\"\n"
                         "Usage: daderud-visio [/RegServer | /UnregServer | -Embedding | "
                         "/Automation]; daderud-visio --help tells more\n",
                         a.c_str());
            return 2;
        }
    }
#ifdef _WIN32
    for (const std::string& a : args) {
        if (IsSwitch(a, "embedding")) {
            OutputToServerLog();
            break;
        }
    }
#endif
    std::string line = "start";
    for (const std::string& a : args) {
        line += " " + QuoteForLog(CString::FromUtf8(a).str());
    }
    log.Write(line);
    if (VisioFaults::FromSettings().failStart) {
        log.Write("start fails (DADERUD_VISIO_FAIL_START)");
        return 1;
    }
    return Serve(log);
}
