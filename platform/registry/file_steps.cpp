// The file operations of the file store (file_steps.h).

#include "platform/registry/file_steps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/afx/cstring.h"
#include "platform/registry/registry_backend.h"

namespace fs = std::filesystem;

namespace reg_files {

namespace {

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

LONG StoppedAsACrash(const fs::path& file) {
    SetRegistryErrorText("The write of " + file.string() + " was stopped as a crash would");
    return ERROR_CANTWRITE;
}

}  // namespace

std::string HiveFileName(RegHive hive) {
    return CString(RegHiveName(hive)).ToUtf8() + ".reg";
}

fs::path HiveFileIn(const fs::path& folder, RegHive hive) {
    return folder / HiveFileName(hive);
}

fs::path LockFileOf(const fs::path& file) {
    fs::path lock = file;
    lock += ".lock";
    return lock;
}

bool RemoveIfThere(const fs::path& file) {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

std::string Describe(int error) {
    return std::error_code(error, std::generic_category()).message();
}

LONG CodeFor(int error, LONG otherwise) {
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : otherwise;
}

bool WriteSteps::Allow(std::string_view step) {
    const RegWriteFault fault =
        m_hook != nullptr && *m_hook ? (*m_hook)(step) : RegWriteFault::None;
    if (fault == RegWriteFault::Crash) {
        m_crashed = true;
        return false;
    }
    if (fault == RegWriteFault::Fail) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

fs::path AsideOf(const fs::path& file) {
    fs::path aside = file;
    aside += ".new";
    return aside;
}

bool ReadWholeFile(const fs::path& file, std::string& bytes) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            bytes.resize(2 * bytes.size());
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            bytes.resize(done);
            return true;
        }
        done += static_cast<std::size_t>(n);
    }
}

LONG WriteAside(const fs::path& file, const std::string& bytes, WriteSteps& steps) {
    const fs::path aside = AsideOf(file);
    const std::string name = aside.filename().string();
    const auto fail = [&](const char* step) {
        if (steps.Crashed()) {
            return StoppedAsACrash(file);
        }
        const int error = errno;
        ::unlink(aside.c_str());
        SetRegistryErrorText("Cannot write the registry file " + file.string() + " (" + step + " " +
                             name + "): " + Describe(error));
        return CodeFor(error, ERROR_CANTWRITE);
    };
    if (!steps.Allow("create " + name)) {
        return fail("creating");
    }
    Fd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return fail("creating");
    }
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) {
        ::fchmod(fd.get(), old.st_mode & 07777);
    }
    if (!steps.Allow("write " + name)) {
        if (steps.Crashed()) {
            WriteAll(fd.get(), std::string_view(bytes).substr(0, bytes.size() / 2));
        }
        return fail("writing");
    }
    if (!WriteAll(fd.get(), bytes)) {
        return fail("writing");
    }
    if (!steps.Allow("flush " + name) || ::fsync(fd.get()) != 0) {
        return fail("flushing");
    }
    if (!steps.Allow("close " + name) || fd.Close() != 0) {
        return fail("closing");
    }
    return ERROR_SUCCESS;
}

LONG RenameAside(const fs::path& file, WriteSteps& steps, bool removeOnFailure) {
    const fs::path aside = AsideOf(file);
    const std::string name = aside.filename().string();
    if (steps.Allow("rename " + name) && ::rename(aside.c_str(), file.c_str()) == 0) {
        return ERROR_SUCCESS;
    }
    if (steps.Crashed()) {
        return StoppedAsACrash(file);
    }
    const int error = errno;
    if (removeOnFailure) {
        ::unlink(aside.c_str());
    }
    SetRegistryErrorText("Cannot write the registry file " + file.string() + " (renaming " + name +
                         "): " + Describe(error));
    return CodeFor(error, ERROR_CANTWRITE);
}

void FlushFolder(const fs::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

LONG FileLock::Take(const fs::path& lockFile) {
    Release();
    std::error_code ec;
    fs::create_directories(lockFile.parent_path(), ec);
    if (ec) {
        SetRegistryErrorText("Cannot create the registry folder " +
                             lockFile.parent_path().string() + ": " + ec.message());
        return CodeFor(ec.value(), ERROR_CANTWRITE);
    }
    const int raw = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (raw < 0) {
        const int error = errno;
        SetRegistryErrorText("Cannot open the registry lock file " + lockFile.string() + ": " +
                             Describe(error));
        return CodeFor(error, ERROR_CANTWRITE);
    }
    m_fd = raw;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            Release();
            SetRegistryErrorText("Cannot lock the registry lock file " + lockFile.string() + ": " +
                                 Describe(error));
            return ERROR_CANTWRITE;
        }
    }
    return ERROR_SUCCESS;
}

void FileLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // releases the lock
        m_fd = -1;
    }
}

}  // namespace reg_files
