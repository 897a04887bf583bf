#include "standins/addons/addon_support.h"
#include "platform/afx/program_version.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"
#include "platform/dao/dao_exception.h"
#include "platform/win/path_map.h"
#include "src/host/registry_parameters.h"
#include "standins/support/registry_text.h"

AddonStart ParseAddonArguments(int argc, const char* const* argv) {
    constexpr std::string_view kVisio = "/visio=";
    if (argc < 3 || std::string_view(argv[2]).substr(0, kVisio.size()) != kVisio) {
        throw AddonError(
            "expected two arguments, the argument text and /visio=<process id>, as Visio "
            "passes them");
    }
    AddonStart start;
    start.argument = CString::FromUtf8(argv[1]);
    char* end = nullptr;
    const char* digits = argv[2] + kVisio.size();
    start.visioProcess = std::strtol(digits, &end, 10);
    if (end == digits || *end != '\0' || start.visioProcess <= 0) {
        throw AddonError(std::string("not a process number: ") + argv[2]);
    }
    return start;
}

VisioConnection::VisioConnection(long visioProcess) {
    CheckVisio(CoInitialize(nullptr), "starting COM");
    CComPtr<IUnknown> running;
    HRESULT hr = GetActiveObject(CLSID_VisioApplication, nullptr, &running);
    if (FAILED(hr) || !running) {
        CoUninitialize();
        CheckVisio(FAILED(hr) ? hr : E_NOINTERFACE, "finding the running Visio");
    }
    IDispatch* object = nullptr;
    hr = running->QueryInterface(IID_IVApplication, reinterpret_cast<void**>(&object));
    running.Release();
    if (FAILED(hr) || object == nullptr) {
        CoUninitialize();
        CheckVisio(FAILED(hr) ? hr : E_NOINTERFACE, "reaching Visio's application");
    }
    m_app.Attach(object);
    long process = 0;
    hr = m_app.getProcessID(process);
    if (FAILED(hr) || process != visioProcess) {
        m_app.Release();
        CoUninitialize();
        throw AddonError("the running Visio is process " + std::to_string(process) +
                         ", not process " + std::to_string(visioProcess) + " that ran the add-on");
    }
}

VisioConnection::~VisioConnection() {
    m_app.Release();
    CoUninitialize();
}

int RunAddon(const char* name, int argc, const char* const* argv,
             const std::function<void(const AddonStart&)>& body) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("%s\n", ProgramVersionLine(name).c_str());
        return 0;
    }
    try {
        body(ParseAddonArguments(argc, argv));
        return 0;
    } catch (const AddonError& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (CDaoException& e) {
        std::fprintf(stderr, "%s: database error: %s\n", name,
                     e.m_pErrorInfo->m_strDescription.ToUtf8().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

void CheckVisio(HRESULT hr, const std::string& what) {
    if (SUCCEEDED(hr)) {
        return;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    throw AddonError("Visio failed while " + what + " (" + code + ")");
}

std::optional<CString> OptionalParameter(const CString& name) {
    return ReadRegistryText(HKEY_CURRENT_USER, RegistryParameterKeyPath(), name);
}

CString RequireParameter(const CString& name) {
    std::optional<CString> value = OptionalParameter(name);
    if (!value) {
        throw AddonError("the registry parameter \"" + name.ToUtf8() + "\" is missing from HKCU\\" +
                         RegistryParameterKeyPath().ToUtf8());
    }
    return *value;
}

std::filesystem::path NativePath(const CString& windowsPath) {
    return MapWindowsPath(windowsPath);
}

CString Number(double value) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    // Four decimals, as "%.4f" writes them, less trailing zeros and a trailing point.
    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    std::size_t size = ec == std::errc() ? static_cast<std::size_t>(end - text) : 0;
    while (size > 0 && text[size - 1] == '0') {
        --size;
    }
    if (size > 0 && text[size - 1] == '.') {
        --size;
    }
    if (size == 2 && text[0] == '-' && text[1] == '0') {
        return CString(u"0");
    }
    return CString(std::u16string(text, text + size));  // digits, a sign and a point
}

CString Points(double points) {
    return Number(points) + u" pt";
}

CString ColorFormula(int colorRef) {
    CString text;
    text.Format(u"RGB(%d,%d,%d)", colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    return text;
}

std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

CString Text(const std::string& utf8) {
    return CString::FromUtf8(utf8);
}

PhaseTimes::PhaseTimes() : m_start(std::chrono::steady_clock::now()), m_last(m_start) {}

void PhaseTimes::Mark(const char* phase) {
    const auto now = std::chrono::steady_clock::now();
    char text[64];
    std::snprintf(text, sizeof text, "%s=%.3f ", phase,
                  std::chrono::duration<double, std::milli>(now - m_last).count());
    m_line += text;
    m_last = now;
}

void PhaseTimes::Write() const {
    const std::optional<std::string> file = GetSetting("DADERUD_ADDON_TIMES");
    if (!file) {
        return;
    }
    if (std::FILE* out = std::fopen(file->c_str(), "a")) {
        std::fprintf(out, "%stotal=%.3f\n", m_line.c_str(),
                     std::chrono::duration<double, std::milli>(m_last - m_start).count());
        std::fclose(out);
    }
}
