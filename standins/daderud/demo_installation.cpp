#include "standins/daderud/demo_installation.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/registry/deployment.h"
#include "platform/registry/registry.h"
#include "platform/win/path_map.h"
#include "standins/daderud/demo_databases.h"
#include "standins/daderud/demo_model.h"
#include "standins/daderud/host_processes.h"
#include "standins/daderud/vis_programs.h"
#include "standins/daderud/visio_control.h"
#include "standins/support/registry_text.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kVisioApplicationKey =
    u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";

// The name of the file in which a demo lists what it made, in the demo's folder.
constexpr const char* kManifest = ".daderud-demo";

// A password of 24 letters and digits from the system's random source.
CString RandomPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string password;
    for (int i = 0; i < 24; ++i) {
        password += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    }
    CString text = CString::FromUtf8(password);
    sodium_memzero(password.data(), password.size());
    return text;
}

CString ProjectsPassword() {
    CString password = ConfiguredProjectsPassword();
    if (!password.IsEmpty()) {
        return password;
    }
    if (sodium_init() < 0) {
        throw std::runtime_error("the random source cannot be used");
    }
    password = RandomPassword();
    if (WriteRegistryText(HKEY_LOCAL_MACHINE, kProductMachineKey, kProjectsPasswordValue,
                          password) != ERROR_SUCCESS) {
        throw std::runtime_error("the projects database password cannot be kept in HKLM\\" +
                                 CString(kProductMachineKey).ToUtf8());
    }
    return password;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc | std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A file that the demo's actions leave in its folders: a drawing the component names and its
// previews, or what the database engine keeps beside a database while it is open.
bool LeftByAnAction(const fs::path& relative) {
    static const std::regex drawing(
        "project/(work/)?(Riverside_Equipment_Diagram|(Process|Step)_[0-9]+_Block_Diagram)"
        "(-[0-9]+)?\\.(vsd|svg)");
    static const std::regex beside("project/.*\\.(VDB|mdb|prj)-(lock|journal|wal|shm)");
    const std::string text = relative.generic_string();
    return std::regex_match(text, drawing) || std::regex_match(text, beside);
}

// What an earlier demo in root made, as its manifest lists it; nothing when it has none.
std::optional<std::set<std::string>> Manifest(const fs::path& root) {
    std::ifstream in(root / kManifest);
    if (!in) {
        return std::nullopt;
    }
    std::set<std::string> made;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            made.insert(line);
        }
    }
    return made;
}

// Everything below root, as relative paths, folders included.
std::vector<fs::path> Contents(const fs::path& root) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        found.push_back(it->path().lexically_relative(root));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Refuses a folder that holds anything an earlier demo (or its actions) did not make, so that
// making the demo anew never overwrites or removes a file of the user's.
void CheckFolder(const fs::path& root) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) {
        return;
    }
    if (!fs::is_directory(root, ec)) {
        throw std::runtime_error(root.string() + " is not a folder");
    }
    if (fs::is_empty(root, ec)) {
        return;
    }
    const std::optional<std::set<std::string>> made = Manifest(root);
    std::vector<std::string> foreign;
    for (const fs::path& p : Contents(root)) {
        const std::string name = p.generic_string();
        const bool demos =
            made && (name == kManifest || made->count(name) != 0 || LeftByAnAction(p));
        if (!demos) {
            foreign.push_back(name);
        }
    }
    if (foreign.empty()) {
        return;
    }
    std::string list;
    for (std::size_t i = 0; i < foreign.size() && i < 5; ++i) {
        list += (i == 0 ? "" : ", ") + foreign[i];
    }
    if (foreign.size() > 5) {
        list += " and " + std::to_string(foreign.size() - 5) + " more";
    }
    throw std::runtime_error(root.string() + " holds what the demo did not make (" + list +
                             "); name a new or empty folder, or move these away");
}

// Lists what the demo made, so that the next demo may make it anew.
void WriteManifest(const fs::path& root) {
    std::string text = "# Made by 'daderud-vis demo'; making the demo again replaces these.\n";
    for (const fs::path& p : Contents(root)) {
        if (p != kManifest) {
            text += p.generic_string() + "\n";
        }
    }
    WriteText(root / kManifest, text);
}

// Removes what earlier diagrams and previews left in a folder.
void RemoveDrawings(const fs::path& root, const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / folder, ec)) {
        if (LeftByAnAction(folder / entry.path().filename())) {
            fs::remove(entry.path(), ec);
        }
    }
}

void Make(const fs::path& root, DemoResult& result) {
    const demo::Plant& plant = demo::DemoPlant();
    const fs::path install = root / "install";
    const fs::path project = root / "project";
    for (const fs::path& dir :
         {install / "bin", install / "help", install / "language", project / "work"}) {
        fs::create_directories(dir);
    }
    PlaceProgram(BuiltEquipmentAddon(),
                 install / "bin" / ProgramFileName("Daderud 38.0 EquipmentDiagrams"));
    PlaceProgram(BuiltBlockAddon(),
                 install / "bin" / ProgramFileName("Daderud 38.0 BlockDiagrams"));
    for (const fs::path& companion : AddonCompanions()) {
        PlaceProgram(BuiltEquipmentAddon().parent_path() / companion, install / "bin" / companion);
    }
    const fs::path visio = BuiltVisioProgram();
    if (!fs::is_regular_file(visio)) {
        throw std::runtime_error("the Visio stand-in " + visio.string() +
                                 " is missing (it is neither installed nor built)");
    }
    fs::remove(install / "LayoutTemplate.VDB");
    fs::copy_file(BuiltLayoutTemplate(), install / "LayoutTemplate.VDB");
    fs::permissions(install / "LayoutTemplate.VDB", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
    WriteText(install / "help" / "USERMANUAL.CHM",
              "<html><head><title>Daderud 38.0 user manual</title></head><body>\n"
              "<h1>Daderud 38.0</h1><p>Topics 483, 489 and 493: the equipment diagram "
              "options.</p>\n</body></html>\n");
    demo::WriteLanguageDatabase(install / "language" / "English.mdb");

    RemoveDrawings(root, "project");
    RemoveDrawings(root, fs::path("project") / "work");
    const fs::path projectFile = project / "Riverside.prj";
    demo::WriteProjectFile(projectFile, plant);
    demo::WriteLayoutDatabase(project / "Riverside.VDB", install / "LayoutTemplate.VDB");
    const fs::path projectsDb = project / "Projects.mdb";
    demo::WriteProjectsDatabase(projectsDb, ProjectsPassword(), plant);
    for (const demo::Process& p : plant.processes) {
        for (const demo::Step& s : p.steps) {
            demo::WriteStepDatabase(project / ("ZEDIZU_" + std::to_string(s.id) + ".mdb"), s);
        }
    }

    if (RunAndWait(visio, {"/RegServer"}) != 0) {
        throw std::runtime_error("the Visio stand-in " + visio.string() +
                                 " could not register itself");
    }
    // The add-ons path as a developer's Visio would have it: the development folder only.
    CString installFolder = WindowsPathOf(install);
    if (!installFolder.IsEmpty() && installFolder[installFolder.GetLength() - 1] != u'\\') {
        installFolder += u"\\";
    }
    if (WriteRegistryText(HKEY_CURRENT_USER, kVisioApplicationKey, u"AddonsPath",
                          installFolder + u"Debug;") != ERROR_SUCCESS) {
        throw std::runtime_error("Visio's add-ons path cannot be written to the registry");
    }
    result.project = CurrentProject{install, projectFile, projectsDb};
    result.workingFolder = project / "work";
    result.visioProgram = fs::canonical(visio);
    WriteManifest(root);
}

}  // namespace

bool MakeDemo(const std::filesystem::path& folder, DemoResult& result, std::ostream& out,
              std::string& error) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    try {
        CheckFolder(root);
        // No action runs while the demo replaces what actions use; the Visio of an earlier demo
        // runs with that demo's add-ons path and program: it is quit, so that the first action
        // starts the stand-in this demo registers.
        const std::optional<ActionLock> held = WaitForActions("demo", out, error);
        if (!held) {
            return false;
        }
        if (!QuitRunningVisio(out, error)) {
            error = "the running Visio cannot be replaced: " + error;
            return false;
        }
        Make(root, result);
    } catch (CDaoException& e) {
        error = "a demo database cannot be made: " + e.m_pErrorInfo->m_strDescription.ToUtf8();
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!WriteCurrentProject(result.project, error)) {
        return false;
    }
    return true;
}
