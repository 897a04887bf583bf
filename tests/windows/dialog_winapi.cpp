// Finding and working the system's dialog boxes (dialog_winapi.h).

#include "tests/windows/dialog_winapi.h"

#include <windows.h>

namespace daderud_test {

namespace {

// The watch of this process (one at a time): the dialog activated, and the event that says so.
HANDLE g_activated = nullptr;
// Also serves as the latch: once it is set, OnCbt ignores later activations, so the first dialog
// is kept until another DialogWatch clears it.
HWND g_dialog = nullptr;

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_dialog == nullptr) {
        auto* window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        // A class name longer than 15 characters arrives cut short, which still cannot equal the
        // six characters of "#32770".
        if (GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0) {
            g_dialog = window;
            // Signalled only after the handle is stored, so a thread woken in Wait finds the
            // dialog in g_dialog.
            SetEvent(g_activated);
        }
    }
    // The result is passed on because a nonzero return from a CBT hook would stop the window from
    // being activated.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::u16string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One unit more than the length leaves room for the terminating null: a text of 5 needs 6, and
    // the resize below drops it again.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int read =
        GetWindowTextW(window, reinterpret_cast<LPWSTR>(text.data()), static_cast<int>(length + 1));
    text.resize(static_cast<std::size_t>(read));
    return text;
}

}  // namespace

DialogWatch::DialogWatch() {
    g_dialog = nullptr;
    // Manual reset keeps the event signalled, so an activation before Wait is not lost and a
    // second Wait returns at once. It has to exist before the hook that sets it.
    g_activated = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hook = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
}

DialogWatch::~DialogWatch() {
    // The hook goes first, so that OnCbt cannot signal a closed handle.
    UnhookWindowsHookEx(static_cast<HHOOK>(m_hook));
    CloseHandle(g_activated);
    g_activated = nullptr;
}

void* DialogWatch::Wait(std::uint32_t timeoutMs) {
    return m_hook != nullptr && WaitForSingleObject(g_activated, timeoutMs) == WAIT_OBJECT_0
               ? g_dialog
               : nullptr;
}

DialogFacts ReadDialog(void* dialog) {
    auto* box = static_cast<HWND>(dialog);
    DialogFacts facts;
    facts.caption = TextOf(box);
    // The message box's text is the static control numbered 0xFFFF.
    if (HWND text = GetDlgItem(box, 0xFFFF)) {
        facts.text = TextOf(text);
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // Focus belongs to a thread's input state, so the dialog's own thread is asked, not the
    // caller's. Only a direct child of the box counts.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread) &&
        thread.hwndFocus != nullptr && GetParent(thread.hwndFocus) == box) {
        facts.focused = GetDlgCtrlID(thread.hwndFocus);
    }
    static constexpr int kIcons[] = {kIconError, kIconQuestion, kIconWarning, kIconInformation};
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if (lstrcmpiW(name, L"Button") == 0 && (style & WS_VISIBLE) != 0) {
            facts.buttons.push_back(GetDlgCtrlID(child));
            // The type bits hold a number, not flags: without the mask's comparison an automatic
            // check box (3) would pass a test for BS_DEFPUSHBUTTON (1).
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                facts.defaultButton = GetDlgCtrlID(child);
            }
        } else if (lstrcmpiW(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
                   (style & WS_VISIBLE) != 0) {
            const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            for (int icon : kIcons) {
                // System icons are shared, so loading one again gives the same handle; comparing
                // handles identifies the icon, and nothing has to be destroyed.
                if (shown != nullptr && shown == LoadIconW(nullptr, MAKEINTRESOURCEW(icon))) {
                    facts.icon = icon;
                }
            }
        }
    }
    return facts;
}

void ClickButton(void* dialog, int id) {
    // Returns only when the dialog's thread has handled the click, so that thread must be
    // processing messages.
    SendMessageW(GetDlgItem(static_cast<HWND>(dialog), id), BM_CLICK, 0, 0);
}

}  // namespace daderud_test
