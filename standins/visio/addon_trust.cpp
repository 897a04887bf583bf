/*
 * Judges files and folders by the mode and owner that stat reports, which for a symbolic link are
 * those of its target, and gives a problem in words or an empty string when there is none.
 */
#include "standins/visio/addon_trust.h"

#include <sys/stat.h>
#include <unistd.h>

namespace visio_standin {

bool IsAddonProgram(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // One execute bit of the three is enough, even if it is not the one that applies to this user.
    return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::string OwnershipProblem(const std::filesystem::path& p) {
    return OwnershipProblem(p, ::geteuid());
}

std::string OwnershipProblem(const std::filesystem::path& p, uid_t user) {
    struct stat info {};
    if (::stat(p.c_str(), &info) != 0) {
        return p.string() + " cannot be read";
    }
    if (info.st_uid != user && info.st_uid != 0) {
        return p.string() + " is owned by another user (" + std::to_string(info.st_uid) + ")";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return p.string() + " may be written by others than its owner";
    }
    return {};
}

}  // namespace visio_standin
