#include "platform/dao/dao_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace dao_detail {

namespace {

// An exclusive flock on a folder for the lifetime of the object; nothing when the folder cannot
// be opened.
class FolderGuard {
public:
    explicit FolderGuard(const std::filesystem::path& folder) {
        m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderGuard() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace

DaoFileLock::DaoFileLock(DaoFileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_lockFile(std::move(other.m_lockFile)),
      m_folder(std::move(other.m_folder)) {}

DaoFileLock& DaoFileLock::operator=(DaoFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_lockFile = std::move(other.m_lockFile);
        m_folder = std::move(other.m_folder);
    }
    return *this;
}

DaoFileLock::Result DaoFileLock::Acquire(const std::filesystem::path& databaseFile,
                                         bool exclusive) {
    Release();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(databaseFile, ec);
    if (ec) {
        file = std::filesystem::absolute(databaseFile, ec);
    }
    std::filesystem::path lockFile = file;
    lockFile += "-lock";
    const std::filesystem::path folder = file.parent_path();

    // The lock file takes the database file's permissions, as SQLite's journal does, so that
    // nobody who may not open a database can hold its lock.
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        mode = st.st_mode & 0777;
    }
    FolderGuard guard(folder);
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        return Result::Unavailable;
    }
    int rc;
    while ((rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::InUse : Result::Unavailable;
    }
    m_fd = fd;
    m_lockFile = lockFile;
    m_folder = guard.Held() ? folder : std::filesystem::path();
    return Result::Acquired;
}

void DaoFileLock::Release() {
    if (m_fd < 0) {
        return;
    }
    if (!m_folder.empty()) {
        // Remove the lock file when nobody else holds it. Under the folder lock no opener is
        // between opening the file and locking it, so nobody can be left with a removed file.
        FolderGuard guard(m_folder);
        if (guard.Held() && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(m_lockFile.c_str());
        }
    }
    ::close(m_fd);
    m_fd = -1;
    m_lockFile.clear();
    m_folder.clear();
}

}  // namespace dao_detail
