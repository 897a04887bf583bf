#pragma once
// Internal to platform/dao: the two file-system steps of opening a database that differ between
// systems (dao_files.cpp for POSIX, dao_files_win.cpp for Windows). Errors are errno values
// (ENOENT, ENOTDIR, EEXIST, EACCES, ...), whatever the system reported.

#include <cstdint>
#include <filesystem>
#include <string>

namespace dao_detail {

// Creates a new, empty file, failing with EEXIST when there is one. A file for its owner alone
// (a password-protected database) gets mode 0600 on POSIX, and on Windows a protected access
// list that grants its owner full control and nobody else anything. 0 when the file was made.
int CreateNewFile(const std::filesystem::path& file, bool ownerOnly);

struct FileFacts {
    bool folder = false;
    std::uint64_t size = 0;
};

// What a database open checks before it opens the file; 0 when the file or folder exists.
int ReadFileFacts(const std::filesystem::path& file, FileFacts& facts);

#ifdef _WIN32
// A path as the UTF-16 code units the bridge to the system takes.
std::u16string Utf16Path(const std::filesystem::path& path);
#endif

}  // namespace dao_detail
