// The Windows form of window_choice.cpp: the window system is user32's (window_user32_win.cpp),
// unless a test installs its own.

#include "platform/win/window_system.h"

namespace {

WindowSystem* g_override = nullptr;

}  // namespace

WindowSystemKind ChooseWindowSystem() {
    return WindowSystemKind::User32;
}

WindowSystem& GetWindowSystem() {
    return g_override != nullptr ? *g_override : User32WindowSystem();
}

ScopedWindowSystemOverride::ScopedWindowSystemOverride(WindowSystem& system)
    : m_previous(g_override) {
    g_override = &system;
}

ScopedWindowSystemOverride::~ScopedWindowSystemOverride() {
    g_override = m_previous;
}
