#include "standins/daderud/demo_installation.h"

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/registry/deployment.h"
#include "platform/registry/registry.h"
#include "platform/win/path_map.h"
#include "standins/daderud/demo_databases.h"
#include "standins/daderud/demo_model.h"
#include "standins/daderud/vis_programs.h"
#include "standins/support/registry_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kVisioApplicationKey =
    u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";

// Copies a program, replacing an earlier copy even while it runs (the old file is unlinked).
void CopyProgram(const fs::path& from, const fs::path& to) {
    if (!fs::is_regular_file(from)) {
        throw std::runtime_error("the program " + from.string() + " is not built");
    }
    fs::remove(to);
    fs::copy_file(from, to);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// Runs a program with arguments and waits for it; answers its exit status.
int RunAndWait(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

// Removes what earlier diagrams and previews left in a folder.
void RemoveDrawings(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".vsd" || ext == ".vsdx" || ext == ".svg") {
            fs::remove(entry.path(), ec);
        }
    }
}

void Make(const fs::path& root, DemoResult& result) {
    const demo::Plant& plant = demo::DemoPlant();
    const fs::path install = root / "install";
    const fs::path project = root / "project";
    const fs::path visio = root / "visio";
    for (const fs::path& dir :
         {install / "bin", install / "help", install / "language", project / "work", visio}) {
        fs::create_directories(dir);
    }
    CopyProgram(BuiltEquipmentAddon(), install / "bin" / "Daderud 38.0 EquipmentDiagrams");
    CopyProgram(BuiltBlockAddon(), install / "bin" / "Daderud 38.0 BlockDiagrams");
    CopyProgram(BuiltVisioProgram(), visio / "daderud-visio");
    fs::remove(install / "LayoutTemplate.VDB");
    fs::copy_file(BuiltLayoutTemplate(), install / "LayoutTemplate.VDB");
    fs::permissions(install / "LayoutTemplate.VDB", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
    WriteText(install / "help" / "USERMANUAL.CHM",
              "<html><head><title>Daderud 38.0 user manual</title></head><body>\n"
              "<h1>Daderud 38.0</h1><p>Topics 483, 489 and 493: the equipment diagram "
              "options.</p>\n</body></html>\n");
    demo::WriteLanguageDatabase(install / "language" / "English.mdb");

    RemoveDrawings(project);
    RemoveDrawings(project / "work");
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

    if (RunAndWait(visio / "daderud-visio", {"/RegServer"}) != 0) {
        throw std::runtime_error("the Visio stand-in " + (visio / "daderud-visio").string() +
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
    result.visioProgram = visio / "daderud-visio";
}

}  // namespace

bool MakeDemo(const std::filesystem::path& folder, DemoResult& result, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    try {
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
