#include "platform/win/binary_type.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/afx/cstring.h"
#include "platform/win/last_error.h"
#include "platform/win/path_map.h"

namespace {

// One read of the first page serves the headers of nearly every program; anything beyond it is
// read where it lies. Asking for the file's kind and size would cost a call more: a folder
// fails the read, and a file shorter than the page is read whole.
constexpr std::size_t kFirstRead = 4096;

// Closes a file descriptor when it goes out of scope.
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

private:
    int m_fd;
};

// Reads up to count bytes at offset; fewer at the end of the file. Answers -1 with errno set
// when the first read fails.
ssize_t ReadAt(int fd, std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && done == 0) {
            return -1;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Why a file could not be opened, as Windows tells it: a missing file in a missing folder is a
// missing path.
DWORD OpenError(int errnoValue, const std::filesystem::path& native) {
    if (errnoValue == ENOENT) {
        std::error_code ec;
        const std::filesystem::path parent = native.parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
            return ERROR_PATH_NOT_FOUND;
        }
        return ERROR_FILE_NOT_FOUND;
    }
    return Win32ErrorFromErrno(errnoValue);
}

// The executable type a name gives a file that has no DOS header, if any.
bool TypeFromName(const CString& name, DWORD& type) {
    const int dot = name.ReverseFind(u'.');
    if (dot < 0) {
        return false;
    }
    CString extension = name.Mid(dot);
    extension.MakeLower();
    if (extension == u".com") {
        type = SCS_DOS_BINARY;
        return true;
    }
    if (extension == u".pif") {
        type = SCS_PIF_BINARY;
        return true;
    }
    return false;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL GetBinaryTypeW(LPCWSTR lpApplicationName, LPDWORD lpBinaryType) {
    if (lpApplicationName == nullptr || lpBinaryType == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const CString name(lpApplicationName);
    if (name.IsEmpty()) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    // Windows finds a file whatever the case of its names.
    const std::filesystem::path native = FindPathIgnoringCase(MapWindowsPath(name));
    // Not blocking, so that a named pipe or a device never holds the caller.
    const FileDescriptor file(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return Fail(OpenError(errno, native));
    }
    // The first page: the headers of nearly every program, or the whole of a small file.
    std::array<std::uint8_t, kFirstRead> first;
    const ssize_t firstRead = ReadAt(file.get(), 0, first.data(), first.size());
    if (firstRead < 0) {
        // A folder opens but cannot be read; a pipe or a socket cannot be read at an offset.
        return Fail(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_BAD_EXE_FORMAT);
    }
    const auto firstSize = static_cast<std::size_t>(firstRead);
    const bool whole = firstSize < first.size();
    const ExecutableHeaders headers =
        ReadExecutableHeaders([&](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            if (whole || offset + count <= firstSize) {
                if (offset >= firstSize) {
                    return std::size_t{0};
                }
                const std::size_t n = std::min(count, firstSize - static_cast<std::size_t>(offset));
                std::memcpy(buffer, first.data() + offset, n);
                return n;
            }
            const ssize_t n = ReadAt(file.get(), offset, buffer, count);
            return n < 0 ? std::size_t{0} : static_cast<std::size_t>(n);
        });
    switch (headers.verdict) {
        case ExecutableHeaders::Verdict::Program:
            *lpBinaryType = headers.type;
            return TRUE;
        case ExecutableHeaders::Verdict::NoDosHeader: {
            DWORD type = 0;
            if (TypeFromName(name, type)) {
                *lpBinaryType = type;
                return TRUE;
            }
            return Fail(ERROR_BAD_EXE_FORMAT);
        }
        case ExecutableHeaders::Verdict::NotProgram:
            break;
    }
    return Fail(ERROR_BAD_EXE_FORMAT);
}
