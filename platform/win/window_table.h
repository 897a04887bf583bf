#pragma once
// The top-level windows of this process and what the window commands do to them, whichever
// window system publishes them. Safe to use from several threads.
//
// A window's id, which its handle stands for (window_handle.h), is the process id in its upper
// 32 bits and a number of the process's own in its lower ones, which starts at a random place,
// so that an id of an ended process is unlikely to name a window of a later process with the
// same process id.

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/window_system.h"

class WindowTable {
public:
    WindowTable();

    HWND Create(const std::u16string& className, const std::u16string& title, DWORD style);
    bool Destroy(HWND window);
    bool SetTitle(HWND window, const std::u16string& title);
    std::vector<WindowInfo> List() const;
    std::optional<WindowInfo> Get(HWND window) const;
    std::optional<bool> Show(HWND window, int command);
    bool Update(HWND window);
    bool Raise(HWND window, bool toBottom);
    bool Empty() const;

    // Whether a handle names a window of this process (whether or not it still exists).
    static bool IsOwn(HWND window);
    // The process a handle belongs to.
    static pid_t ProcessOf(HWND window);

private:
    struct Window {
        WindowInfo info;
        int restoreState = SW_SHOWNORMAL;  // the state SW_RESTORE returns a minimised one to
    };

    mutable std::mutex m_mutex;
    std::map<HWND, Window> m_windows;
    std::uint32_t m_next;
};

// A place in the window order above every earlier one, in every process of the machine.
std::uint64_t TopOrder();
