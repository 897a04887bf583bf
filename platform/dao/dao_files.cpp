// The POSIX form of the file steps of a database open (dao_files.h).

#include "platform/dao/dao_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dao_detail {

int CreateNewFile(const std::filesystem::path& file, bool ownerOnly) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
}

int ReadFileFacts(const std::filesystem::path& file, FileFacts& facts) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return errno;
    }
    facts.folder = S_ISDIR(st.st_mode);
    facts.size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

}  // namespace dao_detail
