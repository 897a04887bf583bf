#pragma once
// The current project of daderud-vis: the installation folder, the project file and the
// projects database that the commands use when none is named. `daderud-vis demo` makes the
// demo current, `daderud-vis use` another project; the file is daderud/daderud-vis.conf in the
// user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), one "name=value" line each, native paths.

#include <filesystem>
#include <optional>
#include <string>

struct CurrentProject {
    std::filesystem::path home;         // the installation folder
    std::filesystem::path projectFile;  // the project file
    std::filesystem::path projectsDatabase;
};

std::filesystem::path CurrentProjectSettingsFile();

// Nothing when there is no file; a file that cannot be read or lacks a line sets error.
std::optional<CurrentProject> ReadCurrentProject(std::string& error);

// Replaces the file whole; false with error when it cannot.
bool WriteCurrentProject(const CurrentProject& project, std::string& error);
