#pragma once
// The host's actions, as daderud-vis runs them: the paths of the current project worked out
// from the command line and the current project settings, the host's application object filled
// in, one call of the component, and afterwards where the drawing it left is.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

class DaderudHost;

// What the command line names; empty paths come from the current project.
struct ProjectOptions {
    std::filesystem::path home;
    std::filesystem::path projectFile;
    std::filesystem::path projectsDatabase;
    std::filesystem::path workingFolder;     // default: the project folder's work/
    std::filesystem::path languageDatabase;  // default: the installation's language/English.mdb
};

// The paths an action uses, all native and absolute.
struct ProjectPaths {
    std::filesystem::path home;
    std::filesystem::path projectFile;
    std::filesystem::path projectFolder;
    std::filesystem::path projectsDatabase;
    std::filesystem::path workingFolder;
    std::filesystem::path languageDatabase;
};

// Fills in the paths; false with a sentence for the user when there is no project to work on
// (no current project and none named, or a file that is not there).
bool ResolveProject(const ProjectOptions& options, ProjectPaths& paths, std::string& error);

// `daderud-vis use`: makes the named project file current, with the installation folder named
// (else the current project's) and the projects database named (else Projects.mdb beside the
// project file). Answers 0, or 1 with a sentence on err when the files are not there or the
// settings file cannot be written (the current project is then left as it was).
int UseProject(const ProjectOptions& options, std::ostream& out, std::ostream& err);

// Makes the host's application object name the installation, the project file and the help
// folder, and tells the component where the layout database template is.
void PrepareHost(DaderudHost& host, const ProjectPaths& paths);

struct BlockRequest {
    long id = 0;
    bool process = false;
    int diagramType = 0;
    long unitProcedure = 0;
    bool open = false;
};

// The actions. Each answers its exit status (action_outcome.h): 0 when it did what was asked
// (the drawing saved or opened; the options sheet closed with OK or Cancel), else the kind of
// failure, whose cause it prints on err. The diagram actions run one at a time per user and
// Visio (action_lock.h): one that finds another running says so on err and waits for it.
int RunEquipmentDiagram(DaderudHost& host, const ProjectPaths& paths, std::ostream& out,
                        std::ostream& err);
int RunBlockDiagram(DaderudHost& host, const ProjectPaths& paths, const BlockRequest& request,
                    std::ostream& out, std::ostream& err);
int RunPreferences(DaderudHost& host, const ProjectPaths& paths, std::ostream& out,
                   std::ostream& err);

// Where each diagram is saved.
std::filesystem::path EquipmentDiagramFile(const ProjectPaths& paths);
std::filesystem::path BlockDiagramFile(const ProjectPaths& paths, const BlockRequest& request);
