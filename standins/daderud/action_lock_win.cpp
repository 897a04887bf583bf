// The Windows form of action_lock.cpp: LockFileEx on action.lock in the user's runtime folder
// (%LOCALAPPDATA%\Daderud). The registry is the system's, one per user, so the lock is one per
// user. The system lets the lock go when its holder's process ends, however it ends.

#include "platform/afx/runtime_folder.h"
#include "standins/daderud/action_lock.h"
#include "standins/daderud/host_winapi.h"

namespace {

std::u16string Wide(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

std::string Holder(void* file) {
    std::string text = host_winapi::ReadStart(file);
    if (const std::size_t end = text.find('\n'); end != std::string::npos) {
        text.resize(end);
    }
    return text.empty() ? "another action" : text;
}

}  // namespace

std::filesystem::path ActionLock::File(std::string& error) {
    std::filesystem::path folder;
    if (!UserRuntimeFolder(folder, error)) {
        return {};
    }
    return folder / "action.lock";
}

std::optional<ActionLock> ActionLock::Take(const std::string& what, bool wait,
                                           const Waiting& waiting, std::string& error) {
    error.clear();
    const std::filesystem::path file = File(error);
    if (file.empty()) {
        return std::nullopt;
    }
    std::uint32_t systemError = 0;
    void* handle = host_winapi::OpenLockFile(Wide(file), &systemError);
    if (handle == nullptr) {
        error = "cannot open the action lock " + file.string() + ": " +
                host_winapi::ErrorText(systemError);
        return std::nullopt;
    }
    ActionLock lock(reinterpret_cast<std::intptr_t>(handle));
    std::uint32_t taken = host_winapi::LockExclusive(handle, false);
    if (taken == 1) {
        if (!wait) {
            return std::nullopt;
        }
        if (waiting) {
            waiting(Holder(handle));
        }
        taken = host_winapi::LockExclusive(handle, true);
    }
    if (taken != 0) {
        error =
            "cannot take the action lock " + file.string() + ": " + host_winapi::ErrorText(taken);
        return std::nullopt;
    }
    lock.m_held = true;
    host_winapi::Rewrite(handle,
                         std::to_string(host_winapi::CurrentProcessId()) + " " + what + "\n");
    return lock;
}

ActionLock::~ActionLock() {
    if (m_file != kNoFile) {
        void* file = reinterpret_cast<void*>(m_file);
        if (m_held) {
            // The holder's line goes first, so a waiting action never names an ended one.
            host_winapi::Rewrite(file, std::string());
        }
        host_winapi::CloseLockFile(file, m_held);
    }
}
