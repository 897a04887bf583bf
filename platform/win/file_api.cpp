#include "platform/win/file_api.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/afx/cstring.h"
#include "platform/win/path_map.h"

namespace fs = std::filesystem;

namespace {

// The native path of a Windows path; empty for a null or empty one.
fs::path Native(LPCWSTR windowsPath) {
    if (windowsPath == nullptr || *windowsPath == u'\0') {
        return fs::path();
    }
    return MapWindowsPath(CString(windowsPath));
}

bool OwnerMayWrite(fs::perms p) {
    return (p & fs::perms::owner_write) != fs::perms::none;
}

// A name beside target that no other copy of this process or another one uses at the moment.
fs::path AsideName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + ".copy-" + std::to_string(::getpid()) +
                       "-" + std::to_string(counter.fetch_add(1));
    return target.parent_path() / name;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    const fs::path path = Native(lpFileName);
    if (path.empty()) {
        return INVALID_FILE_ATTRIBUTES;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (fs::is_directory(status)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (!OwnerMayWrite(status.permissions())) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    const fs::path path = Native(lpFileName);
    if (path.empty()) {
        return FALSE;
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return FALSE;
    }
    if ((dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    } else {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return ec ? FALSE : TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    const fs::path source = Native(lpExistingFileName);
    const fs::path target = Native(lpNewFileName);
    if (source.empty() || target.empty()) {
        return FALSE;
    }
    std::error_code ec;
    const fs::file_status sourceStatus = fs::status(source, ec);
    if (ec || !fs::is_regular_file(sourceStatus)) {
        return FALSE;
    }
    const fs::file_status targetStatus = fs::status(target, ec);
    if (fs::exists(targetStatus)) {
        if (bFailIfExists || !fs::is_regular_file(targetStatus) ||
            !OwnerMayWrite(targetStatus.permissions()) || fs::equivalent(source, target, ec)) {
            return FALSE;
        }
    }
    const fs::path aside = AsideName(target);
    if (!fs::copy_file(source, aside, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(aside, ec);
        return FALSE;
    }
    fs::permissions(aside, sourceStatus.permissions(), fs::perm_options::replace, ec);
    if (!ec) {
        fs::rename(aside, target, ec);
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(aside, ignored);
        return FALSE;
    }
    return TRUE;
}
