#include "platform/win/window.h"

#include <algorithm>
#include <optional>

#include "platform/win/last_error.h"
#include "platform/win/window_system.h"

namespace {

// A marker for a place in the window order.
class WindowOrderPlace final : public HWND__ {
public:
    WindowOrderPlace() : HWND__(WindowHandleKind::Place) {}
};

WindowOrderPlace g_bottom;
WindowOrderPlace g_topmost;
WindowOrderPlace g_notopmost;

// Class names and titles compare without regard to case, as Windows compares them.
char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameText(const std::u16string& a, LPCWSTR b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == 0 || Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return b[i] == 0;
}

int CopyText(const std::u16string& text, LPWSTR out, int maxCount) {
    if (out == nullptr || maxCount <= 0) {
        return 0;
    }
    const int n = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return n;
}

// Whether the handle is a top-level window's, the only kind these functions serve; the last
// error tells a caller of another kind of handle that it names no window.
bool IsTopLevel(HWND window) {
    if (WindowHandleKindOf(window) == WindowHandleKind::TopLevel) {
        return true;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

std::optional<WindowInfo> Info(HWND window) {
    if (!IsTopLevel(window)) {
        return std::nullopt;
    }
    return GetWindowSystem().Get(window);
}

}  // namespace

HWND const HWND_BOTTOM = &g_bottom;
HWND const HWND_TOPMOST = &g_topmost;
HWND const HWND_NOTOPMOST = &g_notopmost;

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (parent != nullptr || className == nullptr || className[0] == 0) {
        return nullptr;
    }
    WindowPlacement placement;
    if (x != CW_USEDEFAULT) {
        placement.position = WindowPlacement::Position{x, y};
    }
    if (width != CW_USEDEFAULT && width > 0 && height > 0) {
        placement.size = WindowPlacement::Size{width, height};
    }
    return GetWindowSystem().Create(className, windowName == nullptr ? u"" : windowName, style,
                                    placement);
}

BOOL DestroyWindow(HWND window) {
    return IsTopLevel(window) && GetWindowSystem().Destroy(window) ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    return IsTopLevel(window) && GetWindowSystem().SetTitle(window, text == nullptr ? u"" : text)
               ? TRUE
               : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    const WindowInfo* best = nullptr;
    const std::vector<WindowInfo> all = GetWindowSystem().List();
    for (const WindowInfo& w : all) {
        if ((className == nullptr || SameText(w.className, className)) &&
            (windowName == nullptr || SameText(w.title, windowName)) &&
            (best == nullptr || w.order > best->order)) {
            best = &w;
        }
    }
    return best == nullptr ? nullptr : best->handle;
}

BOOL ShowWindow(HWND window, int command) {
    if (!IsTopLevel(window)) {
        return FALSE;
    }
    return GetWindowSystem().Show(window, command).value_or(false) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    return IsTopLevel(window) && GetWindowSystem().Update(window) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    return IsTopLevel(window) && GetWindowSystem().Invalidate(window) ? TRUE : FALSE;
}

BOOL SetWindowHandlers(HWND window, WindowHandlers handlers) {
    return IsTopLevel(window) && GetWindowSystem().SetHandlers(window, std::move(handlers)) ? TRUE
                                                                                            : FALSE;
}

BOOL BringWindowToTop(HWND window) {
    return IsTopLevel(window) && GetWindowSystem().Raise(window, false) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int, int, int, int, UINT flags) {
    if (!IsTopLevel(window)) {
        return FALSE;
    }
    WindowSystem& system = GetWindowSystem();
    if ((flags & SWP_HIDEWINDOW) != 0 && !system.Show(window, SW_HIDE).has_value()) {
        return FALSE;
    }
    if ((flags & SWP_SHOWWINDOW) != 0 && !system.Show(window, SW_SHOWNA).has_value()) {
        return FALSE;
    }
    if ((flags & SWP_NOZORDER) == 0 && insertAfter != HWND_NOTOPMOST) {
        const bool toBottom = insertAfter == HWND_BOTTOM;
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || toBottom) {
            return system.Raise(window, toBottom) ? TRUE : FALSE;
        }
    }
    return Info(window).has_value() ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
    return Info(window).has_value() ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    const std::optional<WindowInfo> w = Info(window);
    return w.has_value() && w->visible ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    const std::optional<WindowInfo> w = Info(window);
    return w.has_value() && w->state == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    const std::optional<WindowInfo> w = Info(window);
    return w.has_value() && w->state == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
    const std::optional<WindowInfo> w = Info(window);
    return w.has_value() ? CopyText(w->title, text, maxCount) : 0;
}

int GetClassNameW(HWND window, LPWSTR className, int maxCount) {
    const std::optional<WindowInfo> w = Info(window);
    return w.has_value() ? CopyText(w->className, className, maxCount) : 0;
}

TopLevelWindow::TopLevelWindow(const std::u16string& className, const std::u16string& title,
                               DWORD style)
    : m_window(CreateWindowExW(0, className.c_str(), title.c_str(), style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               nullptr, nullptr)) {}

TopLevelWindow::~TopLevelWindow() {
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
}

void TopLevelWindow::SetTitle(const std::u16string& title) {
    SetWindowTextW(m_window, title.c_str());
}
