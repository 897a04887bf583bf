#pragma once
// One action at a time per user and Visio. An action writes the add-on's parameters into the
// user's registry (one set for all projects) and then drives the one Visio of the user's bus,
// so two actions at once would overwrite each other's parameters and close each other's
// drawings. A host holds this lock from before it calls the component until the call returns
// (the add-on has ended, or the drawing is open); the next action waits for it.
//
// The lock is an exclusive flock on a file in the user's runtime folder
// (platform/afx/runtime_folder.h), one file for each registry folder, which for a user is one:
// action-<key>.lock. It is the registry's, not the bus's: two actions on one registry would
// overwrite each other's parameters whichever Visio each drives. The holder writes its process
// number and what it does into the file, so a waiting action can say whom it waits for. The system
// lets the lock go when its holder ends, however it ends; a signal (Ctrl-C) ends a waiting action
// at once. On Windows the registry is the system's, one per user, and the lock is LockFileEx on
// action.lock in %LOCALAPPDATA%\Daderud (action_lock_win.cpp).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class ActionLock {
public:
    // Who holds the lock, as its holder wrote it: "1234 equipment".
    using Waiting = std::function<void(const std::string& holder)>;

    // Takes the lock for the action named what, waiting as long as another action holds it;
    // waiting is told once, before the wait, who holds it. Nothing, with a sentence in error,
    // when the lock file cannot be had.
    static std::optional<ActionLock> Acquire(const std::string& what, const Waiting& waiting,
                                             std::string& error) {
        return Take(what, true, waiting, error);
    }
    // The same without waiting: nothing, with error empty, when another action holds it.
    static std::optional<ActionLock> TryAcquire(const std::string& what, std::string& error) {
        return Take(what, false, nullptr, error);
    }

    // The lock file of the registry in use; empty, with error, when the runtime folder cannot
    // be had.
    static std::filesystem::path File(std::string& error);

    ActionLock(ActionLock&& other) noexcept
        : m_file(std::exchange(other.m_file, kNoFile)),
          m_held(std::exchange(other.m_held, false)) {}
    ActionLock& operator=(ActionLock&& other) noexcept {
        if (this != &other) {
            const ActionLock ending(std::move(*this));  // let go as the destructor does
            m_file = std::exchange(other.m_file, kNoFile);
            m_held = std::exchange(other.m_held, false);
        }
        return *this;
    }
    ActionLock(const ActionLock&) = delete;
    ActionLock& operator=(const ActionLock&) = delete;
    ~ActionLock();

private:
    static std::optional<ActionLock> Take(const std::string& what, bool wait,
                                          const Waiting& waiting, std::string& error);
    static constexpr std::intptr_t kNoFile = -1;
    explicit ActionLock(std::intptr_t file) : m_file(file) {}
    // The lock file: its descriptor, on Windows its handle; kNoFile when none is open.
    std::intptr_t m_file = kNoFile;
    bool m_held = false;  // the lock taken, not only the file open
};
