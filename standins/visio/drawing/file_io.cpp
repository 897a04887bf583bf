#include "standins/visio/drawing/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace drawing {

namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and tells whether the close went well.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

}  // namespace

FileResult ReadWholeFile(const std::string& nativePath, std::size_t maxBytes, std::string& bytes) {
    // Without blocking: opening a FIFO or a device must not wait for a writer; anything but a
    // regular file is refused once it is open.
    FileDescriptor fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return FileResult::Fail(FileError::NotFound, "There is no file " + nativePath + ".");
        }
        return FileResult::Fail(FileError::ReadFailed,
                                "Cannot open " + nativePath + ": " + SystemError(error) + ".");
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        return FileResult::Fail(FileError::ReadFailed,
                                "Cannot read " + nativePath + ": " + SystemError(errno) + ".");
    }
    if (!S_ISREG(status.st_mode)) {
        return FileResult::Fail(FileError::ReadFailed, nativePath + " is not a regular file.");
    }
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        return FileResult::Fail(FileError::TooLarge,
                                nativePath + " is larger than " + std::to_string(maxBytes) +
                                    " bytes, more than a drawing file may have.");
    }
    std::string content;
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // The file may grow while it is read; one byte more than allowed tells.
    char probe = 0;
    while (true) {
        char* into = done < content.size() ? content.data() + done : &probe;
        const std::size_t room = done < content.size() ? content.size() - done : 1;
        const ssize_t n = ::read(fd.get(), into, room);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileResult::Fail(FileError::ReadFailed,
                                    "Cannot read " + nativePath + ": " + SystemError(errno) + ".");
        }
        if (n == 0) {
            break;
        }
        if (into == &probe) {
            return FileResult::Fail(FileError::ReadFailed,
                                    nativePath + " changed while it was being read.");
        }
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    bytes = std::move(content);
    return FileResult::Ok();
}

FileResult WriteFileAtomically(const std::string& nativePath, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(nativePath);
    if (target.filename().empty()) {
        return FileResult::Fail(FileError::WriteFailed, nativePath + " names no file.");
    }
    const std::filesystem::path aside =
        target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const auto fail = [&](const std::string& what, int error) {
        ::unlink(aside.c_str());
        return FileResult::Fail(FileError::WriteFailed, "Cannot " + what + " " + nativePath + ": " +
                                                            SystemError(error) + ".");
    };
    FileDescriptor fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return FileResult::Fail(FileError::WriteFailed,
                                "Cannot write " + nativePath + ": " + SystemError(errno) + ".");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) {
        return fail("write", errno);
    }
    if (!fd.Close()) {
        return fail("write", errno);
    }
    if (::rename(aside.c_str(), target.c_str()) != 0) {
        return fail("replace", errno);
    }
    return FileResult::Ok();
}

}  // namespace drawing
