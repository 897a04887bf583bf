// The Windows form of runtime_folder.cpp: the runtime folder is Daderud in the user's local
// application data (%LOCALAPPDATA%), whose access list already admits the user alone; the
// folder is made when missing.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/afx/runtime_folder.h"
#include "platform/afx/settings.h"

namespace {

std::filesystem::path FromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

bool UserRuntimeFolder(std::filesystem::path& folder, std::string& error) {
    const std::optional<std::string> base = GetSetting("LOCALAPPDATA");
    if (!base) {
        error = "LOCALAPPDATA is not set, so the user's runtime folder cannot be found";
        return false;
    }
    folder = FromUtf8(*base) / "Daderud";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "cannot create " + Utf8(folder) + ": " + ec.message();
        return false;
    }
    return true;
}

std::filesystem::path ServerLogFile() {
    if (auto named = GetSetting("DADERUD_COM_SERVER_LOG")) {
        return FromUtf8(*named);
    }
    std::filesystem::path folder;
    std::string error;
    if (!UserRuntimeFolder(folder, error)) {
        return {};
    }
    return folder / "servers.log";
}
