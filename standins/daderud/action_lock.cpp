#include "standins/daderud/action_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/afx/runtime_folder.h"
#include "platform/registry/file_registry.h"

namespace {

// FNV-1a, 64 bits: a short stable name for a registry folder.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Holder(int fd) {
    char buffer[256];
    const ssize_t n = ::pread(fd, buffer, sizeof(buffer) - 1, 0);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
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
    // The registry folder holds the add-on's parameters; whichever bus an action uses, two
    // actions on one registry would overwrite each other's.
    const std::string key = DefaultRegistryFolder().lexically_normal().string();
    char name[64];
    std::snprintf(name, sizeof(name), "action-%016llx.lock",
                  static_cast<unsigned long long>(Fnv1a(key)));
    return folder / name;
}

std::optional<ActionLock> ActionLock::Take(const std::string& what, bool wait,
                                           const Waiting& waiting, std::string& error) {
    error.clear();
    const std::filesystem::path file = File(error);
    if (file.empty()) {
        return std::nullopt;
    }
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open the action lock " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    ActionLock lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            error = "cannot take the action lock " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (!wait) {
            return std::nullopt;
        }
        if (waiting) {
            waiting(Holder(fd));
        }
        int r = 0;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            error = "cannot take the action lock " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    lock.m_held = true;
    const std::string holder = std::to_string(::getpid()) + " " + what + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t ignored = ::pwrite(fd, holder.data(), holder.size(), 0);
        (void)ignored;
    }
    return lock;
}

ActionLock::~ActionLock() {
    if (m_file != kNoFile) {
        const int fd = static_cast<int>(m_file);
        if (m_held) {
            // The holder's line goes first, so a waiting action never names an ended one.
            const int ignored = ::ftruncate(fd, 0);
            (void)ignored;
        }
        ::close(fd);  // lets the lock go
    }
}
