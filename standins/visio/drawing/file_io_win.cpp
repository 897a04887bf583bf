// The Windows form of the drawing files' whole-file reads and writes (file_io.h), through the
// bridge of file_io_winapi.h. Paths are UTF-8 texts of Windows paths.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/file_io_winapi.h"

namespace drawing {

namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::u16string Utf16(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return std::u16string(native.begin(), native.end());
}

class FileHandle {
public:
    explicit FileHandle(void* handle) : m_handle(handle) {}
    ~FileHandle() {
        if (m_handle != nullptr) {
            drawing_winapi::Close(m_handle);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    void* get() const { return m_handle; }
    // Closes now: 0, or the errno value of the failure.
    int Close() {
        void* handle = m_handle;
        m_handle = nullptr;
        return handle != nullptr ? drawing_winapi::Close(handle) : 0;
    }

private:
    void* m_handle;
};

// The most one ReadFile or WriteFile is given.
constexpr std::size_t kChunk = std::size_t{1} << 30;

}  // namespace

FileResult ReadWholeFile(const std::string& nativePath, std::size_t maxBytes, std::string& bytes) {
    int error = 0;
    FileHandle file(drawing_winapi::OpenForReading(Utf16(PathOf(nativePath)).c_str(), &error));
    if (file.get() == nullptr) {
        if (error == ENOENT || error == ENOTDIR) {
            return FileResult::Fail(FileError::NotFound, "There is no file " + nativePath + ".");
        }
        return FileResult::Fail(FileError::ReadFailed,
                                "Cannot open " + nativePath + ": " + SystemError(error) + ".");
    }
    bool regular = false;
    std::uint64_t size = 0;
    if (const int e = drawing_winapi::FileFacts(file.get(), &regular, &size); e != 0) {
        return FileResult::Fail(FileError::ReadFailed,
                                "Cannot read " + nativePath + ": " + SystemError(e) + ".");
    }
    if (!regular) {
        return FileResult::Fail(FileError::ReadFailed, nativePath + " is not a regular file.");
    }
    if (size > maxBytes) {
        return FileResult::Fail(FileError::TooLarge,
                                nativePath + " is larger than " + std::to_string(maxBytes) +
                                    " bytes, more than a drawing file may have.");
    }
    std::string content;
    content.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // The file may grow while it is read; one byte more than allowed tells.
    char probe = 0;
    while (true) {
        char* into = done < content.size() ? content.data() + done : &probe;
        const std::size_t room = done < content.size() ? content.size() - done : 1;
        std::uint32_t n = 0;
        if (const int e = drawing_winapi::Read(
                file.get(), into, static_cast<std::uint32_t>(std::min(room, kChunk)), &n);
            e != 0) {
            return FileResult::Fail(FileError::ReadFailed,
                                    "Cannot read " + nativePath + ": " + SystemError(e) + ".");
        }
        if (n == 0) {
            break;
        }
        if (into == &probe) {
            return FileResult::Fail(FileError::ReadFailed,
                                    nativePath + " changed while it was being read.");
        }
        done += n;
    }
    content.resize(done);
    bytes = std::move(content);
    return FileResult::Ok();
}

FileResult WriteFileAtomically(const std::string& nativePath, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target = PathOf(nativePath);
    if (target.filename().empty()) {
        return FileResult::Fail(FileError::WriteFailed, nativePath + " names no file.");
    }
    const std::filesystem::path aside =
        target.parent_path() /
        (L"." + target.filename().wstring() + L".tmp-" +
         std::to_wstring(drawing_winapi::ProcessId()) + L"-" + std::to_wstring(counter++));
    const std::u16string asidePath = Utf16(aside);
    int error = 0;
    FileHandle file(drawing_winapi::CreateNewFile(asidePath.c_str(), &error));
    // An open file cannot be removed on Windows: it is closed first.
    const auto fail = [&](const std::string& what, int failure) {
        file.Close();
        drawing_winapi::RemoveFile(asidePath.c_str());
        return FileResult::Fail(FileError::WriteFailed, "Cannot " + what + " " + nativePath + ": " +
                                                            SystemError(failure) + ".");
    };
    if (file.get() == nullptr) {
        return FileResult::Fail(FileError::WriteFailed,
                                "Cannot write " + nativePath + ": " + SystemError(error) + ".");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::uint32_t n = 0;
        const auto size = static_cast<std::uint32_t>(std::min(bytes.size() - done, kChunk));
        if (const int e = drawing_winapi::Write(file.get(), bytes.data() + done, size, &n);
            e != 0) {
            return fail("write", e);
        }
        done += n;
    }
    if (const int e = drawing_winapi::Flush(file.get()); e != 0) {
        return fail("write", e);
    }
    if (const int e = file.Close(); e != 0) {
        return fail("write", e);
    }
    if (const int e = drawing_winapi::ReplaceWith(asidePath.c_str(), Utf16(target).c_str());
        e != 0) {
        return fail("replace", e);
    }
    return FileResult::Ok();
}

}  // namespace drawing
