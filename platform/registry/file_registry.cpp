#include "platform/registry/file_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"
#include "platform/registry/reg_file.h"

namespace fs = std::filesystem;

namespace {

std::string Describe(int error) {
    return std::error_code(error, std::generic_category()).message();
}

LONG CodeFor(int error, LONG otherwise) {
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : otherwise;
}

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

// Reads a whole file; false with errno set when it cannot.
bool ReadWholeFile(const fs::path& file, std::string& bytes) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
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

bool WriteAll(int fd, const std::string& bytes) {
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

// Writes bytes aside, flushes them and renames them over file. Before each of its five steps
// it asks allowed(), which answers false to make the step fail as on a full disk.
template <typename Allowed>
LONG WriteAside(const fs::path& file, const std::string& bytes, Allowed&& allowed) {
    fs::path aside = file;
    aside += ".new";
    const auto fail = [&](const char* step) {
        const int error = errno;
        ::unlink(aside.c_str());
        SetRegistryErrorText("Cannot write the registry file " + file.string() + " (" + step + " " +
                             aside.filename().string() + "): " + Describe(error));
        return CodeFor(error, ERROR_CANTWRITE);
    };
    // Runs one step unless it is to fail; false with errno set when it failed.
    const auto run = [&](auto&& step) {
        if (!allowed()) {
            errno = ENOSPC;
            return false;
        }
        return step();
    };
    int raw = -1;
    if (!run([&] {
            raw = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            return raw >= 0;
        })) {
        return fail("creating");
    }
    Fd fd(raw);
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) {
        ::fchmod(fd.get(), old.st_mode & 07777);
    }
    if (!run([&] { return WriteAll(fd.get(), bytes); })) {
        return fail("writing");
    }
    if (!run([&] { return ::fsync(fd.get()) == 0; })) {
        return fail("flushing");
    }
    if (!run([&] { return fd.Close() == 0; })) {
        return fail("closing");
    }
    if (!run([&] { return ::rename(aside.c_str(), file.c_str()) == 0; })) {
        return fail("renaming");
    }
    return ERROR_SUCCESS;
}

// The exclusive lock on a hive's lock file, held until the object goes. The lock belongs to
// the open file, so it excludes other threads of this process as well as other processes.
class HiveLock {
public:
    LONG Take(const fs::path& lockFile) {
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
                SetRegistryErrorText("Cannot lock the registry lock file " + lockFile.string() +
                                     ": " + Describe(error));
                return ERROR_CANTWRITE;
            }
        }
        return ERROR_SUCCESS;
    }

    ~HiveLock() {
        if (m_fd >= 0) {
            ::close(m_fd);  // releases the lock
        }
    }

private:
    int m_fd = -1;
};

}  // namespace

fs::path DefaultRegistryFolder() {
    if (auto folder = GetSetting("DADERUD_REGISTRY_DIR")) {
        return fs::path(*folder);
    }
    if (auto config = GetSetting("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute()) {
        return fs::path(*config) / "daderud" / "registry";
    }
    fs::path home;
    if (auto value = GetSetting("HOME")) {
        home = *value;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    return home / ".config" / "daderud" / "registry";
}

fs::path FileRegistry::Folder() const {
    return m_folder ? *m_folder : DefaultRegistryFolder();
}

fs::path FileRegistry::HiveFile(RegHive hive) const {
    return Folder() / (CString(RegHiveName(hive)).ToUtf8() + ".reg");
}

void FileRegistry::FailNthWriteStep(int n) {
    m_failAt = n > 0 ? m_steps + n : 0;
}

bool FileRegistry::Step() {
    const int step = ++m_steps;
    return step != m_failAt;
}

LONG FileRegistry::Refresh(RegHive hive, HiveCache& cache) const {
    const fs::path file = HiveFile(hive);
    bool missing = false;
    if (!ReadWholeFile(file, cache.scratch)) {
        const int error = errno;
        if (error != ENOENT) {
            SetRegistryErrorText("Cannot read the registry file " + file.string() + ": " +
                                 Describe(error));
            return CodeFor(error, ERROR_CANTREAD);
        }
        missing = true;  // no file yet: an empty hive
        cache.scratch.clear();
    }
    if (cache.valid && cache.file == file && cache.missing == missing &&
        cache.bytes == cache.scratch) {
        return ERROR_SUCCESS;
    }
    cache.valid = false;
    cache.tree.Clear();
    if (!missing) {
        std::vector<RegFileSection> sections;
        RegFileError error;
        if (!ParseRegFile(cache.scratch, file.string(), sections, error)) {
            SetRegistryErrorText(error.Text());
            return ERROR_BADDB;
        }
        for (const RegFileSection& section : sections) {
            if (section.hive != hive) {
                error = RegFileError{file.string(), section.line,
                                     "the key belongs to " +
                                         CString(RegHiveName(section.hive)).ToUtf8() +
                                         ", not to this hive"};
                SetRegistryErrorText(error.Text());
                return ERROR_BADDB;
            }
        }
        ApplyRegSections(cache.tree, hive, std::move(sections));
    }
    cache.file = file;
    cache.missing = missing;
    cache.bytes.swap(cache.scratch);
    cache.valid = true;
    return ERROR_SUCCESS;
}

LONG FileRegistry::Read(RegHive hive, const RegReadFn& read) {
    HiveCache& cache = m_cache[static_cast<int>(hive)];
    std::lock_guard guard(cache.mutex);
    const LONG result = Refresh(hive, cache);
    return result != ERROR_SUCCESS ? result : read(cache.tree);
}

LONG FileRegistry::Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) {
    HiveCache& cache = m_cache[static_cast<int>(hive)];
    if (kind == RegWriteKind::CreateKey) {
        // Opening a key that exists changes nothing; it needs neither the lock nor a write.
        std::lock_guard guard(cache.mutex);
        LONG result = Refresh(hive, cache);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        bool changed = false;
        result = change(cache.tree, changed);
        if (result != ERROR_SUCCESS || changed) {
            cache.valid = false;  // the tree is no longer the file's
        }
        if (result != ERROR_SUCCESS || !changed) {
            return result;
        }
    }
    const fs::path file = HiveFile(hive);
    fs::path lockFile = file;
    lockFile += ".lock";
    HiveLock lock;
    LONG result = lock.Take(lockFile);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    std::lock_guard guard(cache.mutex);
    result = Refresh(hive, cache);
    if (result != ERROR_SUCCESS) {
        return result;  // never replace a file that cannot be read
    }
    bool changed = false;
    result = change(cache.tree, changed);
    if (result != ERROR_SUCCESS || !changed) {
        if (result != ERROR_SUCCESS) {
            cache.valid = false;
        }
        return result;
    }
    cache.valid = false;
    std::string bytes;
    std::string error;
    if (!FormatRegFile(hive, cache.tree, u"", bytes, error)) {
        SetRegistryErrorText("Cannot store in " + file.string() + ": " + error);
        return ERROR_INVALID_PARAMETER;
    }
    result = WriteAside(file, bytes, [this] { return Step(); });
    if (result == ERROR_SUCCESS) {
        cache.bytes = std::move(bytes);
        cache.missing = false;
        cache.valid = true;
    }
    return result;
}

LONG ReplaceFileAtomically(const fs::path& file, const std::string& bytes) {
    return WriteAside(file, bytes, [] { return true; });
}
