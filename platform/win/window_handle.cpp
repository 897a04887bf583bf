#include "platform/win/window_handle.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// A top-level window of the window system, as this process holds its handle.
class TopLevelHandle final : public HWND__ {
public:
    explicit TopLevelHandle(std::uint64_t id_) : HWND__(WindowHandleKind::TopLevel), id(id_) {}

    const std::uint64_t id;
};

// The live handles of the process, and the one handle of each top-level window id met so far.
// Two locks: making a top-level handle (under the second) enters it among the live handles
// (under the first).
struct HandleTable {
    std::mutex liveMutex;
    std::unordered_set<const HWND__*> live;
    std::mutex topLevelMutex;
    std::unordered_map<std::uint64_t, std::unique_ptr<TopLevelHandle>> topLevel;
};

// Made on first use and never destroyed: windows destroyed while the process exits still find
// it, and the top-level handles it keeps stay valid to the end.
HandleTable& Table() {
    static HandleTable* const table = new HandleTable();
    return *table;
}

}  // namespace

HWND__::HWND__(WindowHandleKind kind) : m_kind(kind) {
    HandleTable& t = Table();
    std::lock_guard lock(t.liveMutex);
    t.live.insert(this);
}

HWND__::~HWND__() {
    HandleTable& t = Table();
    std::lock_guard lock(t.liveMutex);
    t.live.erase(this);
}

std::optional<WindowHandleKind> WindowHandleKindOf(HWND window) {
    if (window == nullptr) {
        return std::nullopt;
    }
    HandleTable& t = Table();
    std::lock_guard lock(t.liveMutex);
    if (t.live.count(window) == 0) {
        return std::nullopt;
    }
    return window->HandleKind();
}

HWND TopLevelWindowHandle(std::uint64_t id) {
    if (id == 0) {
        return nullptr;
    }
    HandleTable& t = Table();
    std::lock_guard lock(t.topLevelMutex);
    std::unique_ptr<TopLevelHandle>& handle = t.topLevel[id];
    if (!handle) {
        handle = std::make_unique<TopLevelHandle>(id);
    }
    return handle.get();
}

std::uint64_t TopLevelWindowId(HWND window) {
    // A top-level handle is never destroyed, so it may be followed once it is known as one.
    if (WindowHandleKindOf(window) != WindowHandleKind::TopLevel) {
        return 0;
    }
    return static_cast<const TopLevelHandle*>(window)->id;
}
