// Which window system a process uses: X11 with a display, the bus without one, as the setting
// DADERUD_WINDOWS or the environment says (window_system.h).

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/afx/settings.h"
#include "platform/win/window_system.h"

namespace {

WindowSystem* g_override = nullptr;

enum class Asked { Any, Bus, X11 };

Asked AskedFor() {
    const std::optional<std::string> setting = GetSetting("DADERUD_WINDOWS");
    if (!setting) {
        return Asked::Any;
    }
    std::string value = *setting;
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (value == "x11") {
        return Asked::X11;
    }
    if (value == "bus") {
        return Asked::Bus;
    }
    std::fprintf(stderr, "DADERUD_WINDOWS=%s is neither x11 nor bus; it is ignored.\n",
                 setting->c_str());
    return Asked::Any;
}

// The X11 system the settings ask for, or null for the bus.
std::unique_ptr<WindowSystem> OpenChosen() {
    const Asked asked = AskedFor();
    if (asked == Asked::Bus || (asked == Asked::Any && !GetSetting("DISPLAY"))) {
        return nullptr;
    }
    std::unique_ptr<WindowSystem> x11 = OpenX11WindowSystem("");
    if (x11 == nullptr && asked == Asked::X11) {
        std::fprintf(stderr,
                     "DADERUD_WINDOWS=x11, but X11 windows are not available (no display "
                     "opens, or the X library was not built in); windows are published on the "
                     "message bus instead.\n");
    }
    return x11;
}

}  // namespace

WindowSystemKind ChooseWindowSystem() {
    return OpenChosen() != nullptr ? WindowSystemKind::X11 : WindowSystemKind::Bus;
}

WindowSystem& GetWindowSystem() {
    if (g_override != nullptr) {
        return *g_override;
    }
    // Chosen once; the system lives as long as the process.
    static WindowSystem& system = []() -> WindowSystem& {
        if (std::unique_ptr<WindowSystem> x11 = OpenChosen()) {
            return *x11.release();
        }
        return BusWindowSystem();
    }();
    return system;
}

#ifndef DADERUD_HAVE_X11
std::unique_ptr<WindowSystem> OpenX11WindowSystem(const std::string&) {
    return nullptr;
}
#endif

ScopedWindowSystemOverride::ScopedWindowSystemOverride(WindowSystem& system)
    : m_previous(g_override) {
    g_override = &system;
}

ScopedWindowSystemOverride::~ScopedWindowSystemOverride() {
    g_override = m_previous;
}
