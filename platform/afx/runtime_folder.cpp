#include "platform/afx/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/afx/settings.h"

bool UserRuntimeFolder(std::filesystem::path& folder, std::string& error) {
    if (auto runtime = GetSetting("XDG_RUNTIME_DIR")) {
        folder = std::filesystem::path(*runtime) / "daderud";
    } else {
        folder = std::filesystem::path("/tmp") / ("daderud-" + std::to_string(::geteuid()));
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        error = "cannot read " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        error = folder.string() + " is not a folder of this user's alone (it must be a real " +
                "folder owned by the user with mode 0700)";
        return false;
    }
    return true;
}

std::filesystem::path ServerLogFile() {
    if (auto named = GetSetting("DADERUD_COM_SERVER_LOG")) {
        return *named;
    }
    std::filesystem::path folder;
    std::string error;
    if (!UserRuntimeFolder(folder, error)) {
        return {};
    }
    return folder / "servers.log";
}
