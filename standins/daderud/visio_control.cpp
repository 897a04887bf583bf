#include "standins/daderud/visio_control.h"

#include <cstdio>
#include <optional>

#include "platform/com/com_runtime.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "standins/daderud/host_processes.h"

namespace {

// How long a quit Visio is given to end its process.
constexpr int kExitWaitMs = 30000;

// The running Visio application's automation object, or null: with S_OK when none runs (or
// Visio is not registered), with the failure when the running objects cannot be asked.
CComPtr<IDispatch> RunningApplication(HRESULT& hr) {
    hr = S_OK;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(u"Visio.Application", &clsid))) {
        return {};
    }
    CComPtr<IUnknown> unknown;
    hr = GetActiveObject(clsid, nullptr, &unknown);
    if (hr == MK_E_UNAVAILABLE || !unknown) {
        hr = FAILED(hr) && hr != MK_E_UNAVAILABLE ? hr : S_OK;
        return {};
    }
    CComPtr<IDispatch> application;
    hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application));
    return application;
}

std::optional<long> ProcessOf(IDispatch* application) {
    CComVariant id;
    EXCEPINFO info;
    const HRESULT hr =
        application->Invoke(u"ProcessID", DISPATCH_PROPERTYGET, nullptr, 0, &id, &info);
    ClearExcepInfo(info);
    if (FAILED(hr) || id.vt != VT_I4 || id.lVal <= 0) {
        return std::nullopt;
    }
    return static_cast<long>(id.lVal);
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace

bool QuitRunningVisio(std::ostream& out, std::string& error) {
    HRESULT hr = S_OK;
    CComPtr<IDispatch> application = RunningApplication(hr);
    if (FAILED(hr)) {
        error = "the running Visio cannot be asked for (" + Hex(hr) + ")";
        return false;
    }
    if (!application) {
        out << "No Visio is running.\n";
        return true;
    }
    const std::optional<long> pid = ProcessOf(application.get());
    EXCEPINFO info;
    hr = application->Invoke(u"Quit", DISPATCH_METHOD, nullptr, 0, nullptr, &info);
    ClearExcepInfo(info);
    application.Release();
    // A Visio that ends while it answers has quit as well.
    if (FAILED(hr) && hr != RPC_E_DISCONNECTED) {
        error = "Visio did not quit (" + Hex(hr) + ")";
        return false;
    }
    if (pid && !WaitForProcessEnd(*pid, kExitWaitMs)) {
        error = "Visio (process " + std::to_string(*pid) + ") was asked to quit and still runs";
        return false;
    }
    out << "Visio";
    if (pid) {
        out << " (process " << *pid << ")";
    }
    out << " has quit.\n";
    return true;
}

std::optional<ActionLock> WaitForActions(const std::string& what, std::ostream& out,
                                         std::string& error) {
    return ActionLock::Acquire(
        what,
        [&out](const std::string& holder) {
            out << "Another action is using Visio (" << holder << "); waiting for it to end.\n"
                << std::flush;
        },
        error);
}

bool QuitVisioBetweenActions(const std::string& what, std::ostream& out, std::string& error) {
    // Held until Visio has gone, so that no action starts on the Visio being quit.
    const std::optional<ActionLock> held = WaitForActions(what, out, error);
    return held && QuitRunningVisio(out, error);
}
