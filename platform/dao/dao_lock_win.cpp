// The Windows form of dao_lock.cpp (dao_lock.h): LockFileEx on a lock file beside the database.

#include <cerrno>
#include <string>
#include <utility>

#include "platform/dao/dao_files.h"
#include "platform/dao/dao_files_winapi.h"
#include "platform/dao/dao_lock.h"

namespace dao_detail {

DaoFileLock::DaoFileLock(DaoFileLock&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_lockFile(std::move(other.m_lockFile)),
      m_folder(std::move(other.m_folder)) {}

DaoFileLock& DaoFileLock::operator=(DaoFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_file = std::exchange(other.m_file, nullptr);
        m_lockFile = std::move(other.m_lockFile);
        m_folder = std::move(other.m_folder);
    }
    return *this;
}

DaoFileLock::Result DaoFileLock::Acquire(const std::filesystem::path& databaseFile,
                                         bool exclusive) {
    Release();
    std::error_code ec;
    std::filesystem::path lockFile = std::filesystem::absolute(databaseFile, ec);
    if (ec) {
        lockFile = databaseFile;
    }
    lockFile += "-lock";
    void* file = dao_winapi::OpenLockFile(Utf16Path(lockFile).c_str());
    if (file == nullptr) {
        return Result::Unavailable;
    }
    if (const int error = dao_winapi::LockWithoutWaiting(file, exclusive); error != 0) {
        dao_winapi::CloseLockFile(file);
        return error == EWOULDBLOCK ? Result::InUse : Result::Unavailable;
    }
    m_file = file;
    m_lockFile = lockFile;
    return Result::Acquired;
}

void DaoFileLock::Release() {
    if (m_file == nullptr) {
        return;
    }
    dao_winapi::Unlock(m_file);
    dao_winapi::CloseLockFile(m_file);
    m_file = nullptr;
    // Fails, leaving the file for the others, while anyone else has it open.
    dao_winapi::RemoveFile(Utf16Path(m_lockFile).c_str());
    m_lockFile.clear();
    m_folder.clear();
}

}  // namespace dao_detail
