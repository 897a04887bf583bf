// The user32 bridge of the window system (window_user32_winapi.h): the only file of the window
// system that includes <windows.h>.

#include "platform/win/window_user32_winapi.h"

#include <windows.h>

#include <mutex>
#include <set>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(HWND) <= sizeof(std::uint64_t), "a window handle fits a number");

namespace {

HWND Handle(std::uint64_t window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

std::uint64_t Number(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

LPCWSTR Wide(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

user32::WindowEvents* EventsOf(HWND window) {
    return reinterpret_cast<user32::WindowEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Paint(HWND window, user32::WindowEvents* events) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (dc != nullptr && width > 0 && height > 0) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x00FFFFFFu);
        events->Paint(Number(window), pixels.data(), width, height,
                      width * static_cast<int>(sizeof(std::uint32_t)));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    user32::WindowEvents* events = EventsOf(window);
    if (events != nullptr) {
        switch (message) {
            case WM_PAINT:
                Paint(window, events);
                return 0;
            case WM_ERASEBKGND:
                return 1;  // the painter fills the whole client area
            case WM_CLOSE:
                if (events->Close(Number(window))) {
                    return 0;
                }
                break;
            case WM_KEYDOWN:
                events->Key(Number(window), static_cast<std::uint32_t>(wParam));
                return 0;
            case WM_NCDESTROY:
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                events->Destroyed(Number(window));
                break;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each class name is registered once per process, with the window procedure above.
bool EnsureClass(const std::u16string& className) {
    static std::mutex lock;
    static std::set<std::u16string> registered;
    const std::lock_guard guard(lock);
    if (registered.count(className) != 0) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = Wide(className);
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    registered.insert(className);
    return true;
}

std::u16string TextOf(HWND window, int (*get)(HWND, LPWSTR, int), int capacity) {
    std::u16string text(static_cast<std::size_t>(capacity), u'\0');
    const int n = get(window, reinterpret_cast<LPWSTR>(text.data()), capacity);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

int ClassNameOf(HWND window, LPWSTR buffer, int capacity) {
    return GetClassNameW(window, buffer, capacity);
}

int TitleOf(HWND window, LPWSTR buffer, int capacity) {
    return GetWindowTextW(window, buffer, capacity);
}

user32::Window DescribeWindow(HWND window) {
    user32::Window w;
    w.handle = Number(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    w.processId = process;
    // Class names have at most 256 characters.
    w.className = TextOf(window, ClassNameOf, 257);
    const int length = GetWindowTextLengthW(window);
    w.title = TextOf(window, TitleOf, (length > 0 ? length : 0) + 1);
    w.visible = IsWindowVisible(window) != FALSE;
    w.maximised = IsZoomed(window) != FALSE;
    w.minimised = IsIconic(window) != FALSE;
    return w;
}

BOOL CALLBACK ListOne(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<user32::Window>*>(list)->push_back(DescribeWindow(window));
    return TRUE;
}

}  // namespace

namespace user32 {

std::uint64_t CreateTopLevel(const std::u16string& className, const std::u16string& title,
                             std::uint32_t style, int x, int y, int width, int height,
                             WindowEvents* events) {
    if (!EnsureClass(className)) {
        return 0;
    }
    // The size asked for is the client area's; the window's frame is around it.
    if (width != CW_USEDEFAULT) {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    HWND window = CreateWindowExW(0, Wide(className), Wide(title), style, x, y, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), events);
    return Number(window);
}

bool Destroy(std::uint64_t window) {
    return DestroyWindow(Handle(window)) != FALSE;
}

bool Describe(std::uint64_t window, Window* described) {
    if (window == 0 || !IsWindow(Handle(window))) {
        return false;
    }
    *described = DescribeWindow(Handle(window));
    return true;
}

std::vector<Window> TopLevelWindows() {
    std::vector<Window> list;
    EnumWindows(ListOne, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::uint32_t CurrentProcessId() {
    return GetCurrentProcessId();
}

bool SetTitle(std::uint64_t window, const std::u16string& title) {
    return SetWindowTextW(Handle(window), Wide(title)) != FALSE;
}

bool Show(std::uint64_t window, int command) {
    return ShowWindow(Handle(window), command) != FALSE;
}

bool Update(std::uint64_t window) {
    return UpdateWindow(Handle(window)) != FALSE;
}

bool Invalidate(std::uint64_t window) {
    return InvalidateRect(Handle(window), nullptr, TRUE) != FALSE;
}

bool Raise(std::uint64_t window, bool toBottom) {
    if (!toBottom) {
        return BringWindowToTop(Handle(window)) != FALSE;
    }
    return SetWindowPos(Handle(window), HWND_BOTTOM, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

}  // namespace user32
