#include "standins/daderud/vis_settings.h"

#include <fstream>
#include <map>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"

std::filesystem::path CurrentProjectSettingsFile() {
    std::filesystem::path config;
#ifdef _WIN32
    // The user's roaming application data, where Windows programs keep their settings.
    if (auto appData = GetSetting("APPDATA")) {
        return std::filesystem::path(CString::FromUtf8(*appData).GetString()) / "daderud" /
               "daderud-vis.conf";
    }
#endif
    if (auto xdg = GetSetting("XDG_CONFIG_HOME")) {
        config = *xdg;
    } else if (auto home = GetSetting("HOME")) {
        config = std::filesystem::path(*home) / ".config";
    } else {
        config = ".config";
    }
    return config / "daderud" / "daderud-vis.conf";
}

std::optional<CurrentProject> ReadCurrentProject(std::string& error) {
    const std::filesystem::path file = CurrentProjectSettingsFile();
    std::ifstream in(file);
    if (!in) {
        if (std::filesystem::exists(file)) {
            error = "cannot read " + file.string();
        }
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    for (const char* key : {"home", "project", "projects-db"}) {
        if (values[key].empty()) {
            error = file.string() + " names no " + key;
            return std::nullopt;
        }
    }
    return CurrentProject{values["home"], values["project"], values["projects-db"]};
}

bool WriteCurrentProject(const CurrentProject& project, std::string& error) {
    const std::filesystem::path file = CurrentProjectSettingsFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path aside = file.string() + ".new";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << "# The current project of daderud-vis, written by 'daderud-vis demo' or "
               "'daderud-vis use'.\n"
            << "home=" << project.home.string() << "\n"
            << "project=" << project.projectFile.string() << "\n"
            << "projects-db=" << project.projectsDatabase.string() << "\n";
        if (!out.flush()) {
            error = "cannot write " + aside.string();
            return false;
        }
    }
    std::filesystem::rename(aside, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}
