#pragma once
// Top-level windows as Windows offers them to the component: found by class and title, shown,
// repainted and raised, whichever process they belong to. A process makes its own with
// CreateWindowExW (or TopLevelWindow) and every other process sees them: where windows live and
// how others reach them is the window system's business (window_system.h).
//
// Only top-level windows exist here: no parents, menus or messages. A window has a class name,
// a title, a shown state (hidden or shown; normal, minimised or maximised), a place in the
// window order and a count of its repaints; it vanishes with its process. What a window of this
// process shows is drawn by its painter (SetWindowHandlers), on the thread that made the
// window, whenever that thread waits in its COM loop, as a window's messages are dispatched on
// Windows.
//
// These functions serve the handles of top-level windows (window_handle.h). A handle of another
// kind, such as a window of the dialog framework, names no window of theirs: they answer it as
// a handle that names no window (FALSE, 0 or null) and set the last error to
// ERROR_INVALID_WINDOW_HANDLE; FindWindowW never finds such a window.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/window_handle.h"
#include "platform/win/window_styles.h"
#include "platform/win/wintypes.h"

struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using LPVOID = void*;

// Places in the window order for SetWindowPos, and its flags.
// HWND_TOP is null; the others are markers of their own kind (WindowHandleKind::Place), which
// name no window.
inline HWND const HWND_TOP = nullptr;
extern HWND const HWND_BOTTOM;
extern HWND const HWND_TOPMOST;
extern HWND const HWND_NOTOPMOST;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// The position or size that the system chooses (CreateWindowExW's x, or width).
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// A new top-level window of this process, on top of the window order; shown when style holds
// WS_VISIBLE, maximised or minimised by WS_MAXIMIZE or WS_MINIMIZE. On a display the window
// starts where x and y put it on the screen (its frame's top left corner), unless x is
// CW_USEDEFAULT, and with a client area width by height pixels, unless width is CW_USEDEFAULT or
// a side is not positive; the window manager has the last word. Without a display they are not
// kept. A parent is refused (null; child windows do not exist here), as is an empty class.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Destroys a window of this process (FALSE for another process's, or no window).
BOOL DestroyWindow(HWND window);
// The title of a window of this process (FALSE for another process's, or no window).
BOOL SetWindowTextW(HWND window, LPCWSTR text);

// The top-level window nearest the top of the window order whose class name and title equal
// the ones given, without regard to case (null matches any); hidden windows included. Null when
// there is none.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// Shows, hides, maximises, minimises or restores a window; answers whether it was visible
// before. SW_SHOWNORMAL, SW_SHOW, SW_SHOWMAXIMIZED and SW_RESTORE also raise it to the top.
BOOL ShowWindow(HWND window, int command);
// Asks the window to repaint now (its repaint count goes up).
BOOL UpdateWindow(HWND window);
// Marks a window of this process for repainting soon; its painter runs the next time the
// window's thread waits, and several changes in a row are painted once. The whole window is
// repainted, whatever rect says (null: the whole window).
struct RECT;
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL BringWindowToTop(HWND window);
// Of the position, only the place in the window order is kept: HWND_TOP and HWND_TOPMOST
// raise the window to the top, HWND_BOTTOM lowers it to the bottom (unless SWP_NOZORDER);
// SWP_SHOWWINDOW and SWP_HIDEWINDOW show or hide it.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsIconic(HWND window);
// The title or class name, cut to fit and terminated; answers the length copied (0 on
// failure).
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
int GetClassNameW(HWND window, LPWSTR className, int maxCount);

// The pixels of a window's client area as its painter receives them: rows of 0x00RRGGBB values,
// stride bytes apart, white before the painter draws.
struct WindowImage {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The keys a window hears, by Windows' virtual-key codes (the others are not passed on).
constexpr UINT VK_PRIOR = 0x21;  // Page Up
constexpr UINT VK_NEXT = 0x22;   // Page Down
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_0 = 0x30;  // the digit keys are their characters
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_OEM_PLUS = 0xBB;  // the "=" and "+" key
constexpr UINT VK_OEM_MINUS = 0xBD;

// What a window of this process does when it is shown on a screen: paint draws its client
// area; close answers the user's request to close it (without one, the window is destroyed);
// key hears a key the user pressed while the window had the keyboard (WM_KEYDOWN's virtual-key
// code). A window system without a screen (the bus-published list) keeps them and never calls
// them.
struct WindowHandlers {
    std::function<void(const WindowImage& image)> paint;
    std::function<void()> close;
    std::function<void(UINT virtualKey)> key;
};
// FALSE for another process's window, or no window.
BOOL SetWindowHandlers(HWND window, WindowHandlers handlers);

// A top-level window of this process for the lifetime of the object.
class TopLevelWindow {
public:
    TopLevelWindow(const std::u16string& className, const std::u16string& title,
                   DWORD style = WS_OVERLAPPEDWINDOW);
    ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    HWND Handle() const { return m_window; }
    void SetTitle(const std::u16string& title);

private:
    HWND m_window;
};
