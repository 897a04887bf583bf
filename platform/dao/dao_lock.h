#pragma once
// Internal to platform/dao: the lock that makes an exclusive open exclusive.
//
// Every open of a database holds a lock on a lock file beside it (the database's file name with
// "-lock" appended): a shared flock for a shared open, an exclusive flock for an exclusive one.
// flock locks belong to the open file, not to the process, so two opens in one process conflict
// exactly as two processes do: an exclusive open fails while anyone has the database open, and
// any open fails while someone has it open exclusively. The lock is taken without waiting.
//
// The lock file exists only while the database is open: the last one to close it removes it.
// It is made with the database file's permissions, so a database for its owner alone has a lock
// that only its owner can take.
// Creating, locking and removing the lock file happen under a short exclusive flock on the
// database's folder, so an opener never locks a lock file that a closer is removing. Locks go
// with their process, so a crashed opener leaves nothing that blocks the next one; a lock file
// it leaves behind is reused.
//
// On Windows the lock is LockFileEx on the lock file's first byte, which conflicts between
// handles as flock does between open files; the last closer removes the lock file, which no
// opener can have open while it goes, as every opener opens it without sharing deletion
// (dao_lock_win.cpp).
//
// Where no lock file can be created or opened (a read-only folder or medium), the open goes
// ahead without a lock: nobody can write such a database anyway.

#include <filesystem>

namespace dao_detail {

class DaoFileLock {
public:
    enum class Result { Acquired, InUse, Unavailable };

    DaoFileLock() = default;
    ~DaoFileLock() { Release(); }
    DaoFileLock(DaoFileLock&& other) noexcept;
    DaoFileLock& operator=(DaoFileLock&& other) noexcept;
    DaoFileLock(const DaoFileLock&) = delete;
    DaoFileLock& operator=(const DaoFileLock&) = delete;

    // Locks the database file (native path) shared or exclusive. Any lock held before is
    // released first.
    Result Acquire(const std::filesystem::path& databaseFile, bool exclusive);
    void Release();
#ifdef _WIN32
    bool IsHeld() const {
        return m_file != nullptr;
    }

private:
    void* m_file = nullptr;  // the lock file's handle
#else
    bool IsHeld() const {
        return m_fd >= 0;
    }

private:
    int m_fd = -1;
#endif
    std::filesystem::path m_lockFile;
    std::filesystem::path m_folder;
};

}  // namespace dao_detail
