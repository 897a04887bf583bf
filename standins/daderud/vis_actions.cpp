#include "standins/daderud/vis_actions.h"

#include "platform/afx/exceptions.h"
#include "platform/dao/dao.h"
#include "platform/registry/deployment.h"
#include "platform/win/path_map.h"
#include "standins/daderud/action_lock.h"
#include "standins/daderud/action_outcome.h"
#include "standins/daderud/daderud_host.h"
#include "standins/daderud/drawing_report.h"
#include "standins/daderud/vis_settings.h"
#include "standins/support/model_set.h"

namespace {

namespace fs = std::filesystem;

// A native path as the component wants it: a Windows path, folders ending in a backslash.
CString Windows(const fs::path& path) {
    return WindowsPathOf(path);
}

CString WindowsFolder(const fs::path& folder) {
    CString text = WindowsPathOf(folder);
    if (text.IsEmpty() || text[text.GetLength() - 1] != u'\\') {
        text += u"\\";
    }
    return text;
}

fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    return p.empty() ? p : fs::weakly_canonical(fs::absolute(p, ec), ec);
}

// Runs one call of the component; an error that reaches the host is reported and answers
// kExitFailed.
template <class Call>
int Guarded(std::ostream& err, Call call) {
    try {
        call();
        return kExitDone;
    } catch (CDaoException& e) {
        err << "daderud-vis: a database error reached the host: "
            << e.m_pErrorInfo->m_strDescription.ToUtf8() << "\n";
    } catch (const std::exception& e) {
        err << "daderud-vis: an error reached the host: " << e.what() << "\n";
    }
    return kExitFailed;
}

// Runs a call of the component that drives Visio: under the action lock, watching what the
// user is told and what the servers write. done() tells, still under the lock, whether the
// action did what was asked; report() then says what it left, once the lock is given up (so
// the previews of one action are drawn while the next one runs). The outcome's cause is printed,
// with the server log's new lines, when it did not.
template <class Call, class Done, class Report>
int OnVisio(const char* what, std::ostream& err, Call call, Done done, Report report) {
    std::string error;
    std::optional<ActionLock> lock = ActionLock::Acquire(
        what,
        [&](const std::string& holder) {
            err << "daderud-vis: another action is using Visio (" << holder
                << "); waiting for it to end\n"
                << std::flush;
        },
        error);
    if (!lock) {
        err << "daderud-vis: " << error << "\n";
        return kExitFailed;
    }
    const ServerLogWatch log;
    ScopedTranscript transcript;
    const int status = Guarded(err, call);
    if (status != kExitDone) {
        return status;
    }
    const bool didIt = done(transcript.Entries());
    const std::vector<std::string> lines = didIt ? std::vector<std::string>() : log.NewLines(20);
    lock.reset();
    report(didIt);
    const ActionOutcome outcome = JudgeDiagramAction(transcript.Entries(), didIt);
    if (outcome.status != kExitDone) {
        err << "daderud-vis: " << what << " failed: " << outcome.cause << "\n";
        if (!lines.empty()) {
            err << "daderud-vis: the servers and add-ons wrote (" << log.File().string() << "):\n";
            for (const std::string& line : lines) {
                err << "  " << line << "\n";
            }
        } else if (!log.File().empty()) {
            err << "daderud-vis: the servers and add-ons write to " << log.File().string() << "\n";
        }
    }
    return outcome.status;
}

// The name of a process, or of the process a step belongs to, from the projects database;
// empty when it cannot be read.
CString ProcessNameOf(const ProjectPaths& paths, const BlockRequest& request) {
    try {
        CDaoDatabase db;
        db.Open(CString::FromUtf8(paths.projectsDatabase.string()), FALSE, TRUE,
                u";PWD=" + ConfiguredProjectsPassword());
        long processId = request.process ? request.id : 0;
        if (!request.process) {
            long step = 0, process = 0;
            CModelSet set(&db, u"[ProcessStep]");
            set.Bind(u"[StepID]", step);
            set.Bind(u"[ProcessID]", process);
            set.m_strFilter.Format(u"[StepID] = %ld", request.id);
            set.Open();
            processId = set.IsEOF() ? 0 : process;
        }
        CString name;
        CModelSet set(&db, u"[Process]");
        set.Bind(u"[ProcessName]", name);
        set.m_strFilter.Format(u"[ProcessID] = %ld", processId);
        set.Open();
        return set.IsEOF() ? CString() : name;
    } catch (CDaoException&) {
        return CString();
    }
}

}  // namespace

bool ResolveProject(const ProjectOptions& options, ProjectPaths& paths, std::string& error) {
    std::optional<CurrentProject> current;
    if (options.home.empty() || options.projectFile.empty() || options.projectsDatabase.empty()) {
        std::string settingsError;
        current = ReadCurrentProject(settingsError);
        if (!current && !settingsError.empty()) {
            error = settingsError;
            return false;
        }
    }
    auto pick = [&](const fs::path& named, fs::path CurrentProject::*field) {
        return Absolute(!named.empty() ? named : current ? (*current).*field : fs::path());
    };
    paths.home = pick(options.home, &CurrentProject::home);
    paths.projectFile = pick(options.projectFile, &CurrentProject::projectFile);
    paths.projectsDatabase = pick(options.projectsDatabase, &CurrentProject::projectsDatabase);
    if (paths.projectFile.empty() || paths.home.empty()) {
        error =
            "no project: name one with --project FILE and --home DIR, or make the demo current "
            "with 'daderud-vis demo DIR' (the current project is kept in " +
            CurrentProjectSettingsFile().string() + ")";
        return false;
    }
    if (!fs::is_regular_file(paths.projectFile)) {
        error = "no project: the project file " + paths.projectFile.string() + " does not exist";
        return false;
    }
    if (!fs::is_directory(paths.home)) {
        error = "no installation: the folder " + paths.home.string() + " does not exist";
        return false;
    }
    paths.projectFolder = paths.projectFile.parent_path();
    if (paths.projectsDatabase.empty()) {
        paths.projectsDatabase = paths.projectFolder / "Projects.mdb";
    }
    paths.workingFolder = !options.workingFolder.empty() ? Absolute(options.workingFolder)
                                                         : paths.projectFolder / "work";
    paths.languageDatabase = !options.languageDatabase.empty()
                                 ? Absolute(options.languageDatabase)
                                 : paths.home / "language" / "English.mdb";
    return true;
}

int UseProject(const ProjectOptions& options, std::ostream& out, std::ostream& err) {
    const auto fail = [&err](const std::string& why) {
        err << "daderud-vis use: " << why << "\n";
        return 1;
    };
    CurrentProject project;
    project.projectFile = Absolute(options.projectFile);
    if (!fs::is_regular_file(project.projectFile)) {
        return fail("the project file " + project.projectFile.string() + " does not exist");
    }
    project.home = Absolute(options.home);
    if (project.home.empty()) {
        std::string error;
        if (auto current = ReadCurrentProject(error)) {
            project.home = current->home;
        }
    }
    if (project.home.empty()) {
        return fail(
            "name the installation folder with --home DIR (there is no current project "
            "to take it from)");
    }
    if (!fs::is_directory(project.home)) {
        return fail("the installation folder " + project.home.string() + " does not exist");
    }
    project.projectsDatabase = !options.projectsDatabase.empty()
                                   ? Absolute(options.projectsDatabase)
                                   : project.projectFile.parent_path() / "Projects.mdb";
    if (!options.projectsDatabase.empty() && !fs::is_regular_file(project.projectsDatabase)) {
        return fail("the projects database " + project.projectsDatabase.string() +
                    " does not exist");
    }
    std::string error;
    if (!WriteCurrentProject(project, error)) {
        return fail(error);
    }
    out << "Current project:   " << project.projectFile.string() << "\n"
        << "Installation:      " << project.home.string() << "\n"
        << "Projects database: " << project.projectsDatabase.string() << "\n";
    return 0;
}

void PrepareHost(DaderudHost& host, const ProjectPaths& paths) {
    CDaderudApp& app = host.App();
    app.m_strHomeDir = WindowsFolder(paths.home);
    app.m_strProjectFile = Windows(paths.projectFile);
    app.m_strHelpDir = WindowsFolder(paths.home / "help");
    host.Vis().SetLayoutDBTemplate(Windows(paths.home / "LayoutTemplate.VDB"));
}

fs::path EquipmentDiagramFile(const ProjectPaths& paths) {
    const std::string name = paths.projectFile.filename().string();
    return paths.workingFolder / (name.substr(0, name.find('.')) + "_Equipment_Diagram.vsd");
}

fs::path BlockDiagramFile(const ProjectPaths& paths, const BlockRequest& request) {
    return paths.projectFolder / ((request.process ? "Process_" : "Step_") +
                                  std::to_string(request.id) + "_Block_Diagram.vsd");
}

int RunEquipmentDiagram(DaderudHost& host, const ProjectPaths& paths, std::ostream& out,
                        std::ostream& err) {
    PrepareHost(host, paths);
    const auto start = fs::file_time_type::clock::now();
    return OnVisio(
        "equipment", err,
        [&] {
            host.Vis().InitEquipmentDiagram(
                WindowsFolder(paths.projectFolder), WindowsFolder(paths.workingFolder),
                CString::FromUtf8(paths.projectFile.filename().string()),
                WindowsFolder(paths.home));
        },
        [&](const std::vector<TranscriptEntry>&) {
            return WrittenSince(EquipmentDiagramFile(paths), start);
        },
        [&](bool saved) {
            ReportDrawing("Equipment diagram", EquipmentDiagramFile(paths), saved, out);
        });
}

int RunBlockDiagram(DaderudHost& host, const ProjectPaths& paths, const BlockRequest& request,
                    std::ostream& out, std::ostream& err) {
    PrepareHost(host, paths);
    const auto start = fs::file_time_type::clock::now();
    const fs::path stepDatabase =
        paths.projectFolder / ("ZEDIZU_" + std::to_string(request.id) + ".mdb");
    const fs::path drawing = BlockDiagramFile(paths, request);
    return OnVisio(
        request.open ? "block --open" : "block", err,
        [&] {
            host.Vis().InitBlockDiagram(
                Windows(paths.projectsDatabase), WindowsFolder(paths.projectFolder),
                WindowsFolder(paths.home), request.id, ProcessNameOf(paths, request),
                request.unitProcedure, request.diagramType, request.open ? 0 : 1,
                Windows(paths.languageDatabase), Windows(stepDatabase));
        },
        [&](const std::vector<TranscriptEntry>& told) {
            if (!request.open) {
                return WrittenSince(drawing, start);
            }
            // Opened when the component told of no failure and the drawing is there.
            return !ToldOfFailure(told) && fs::is_regular_file(drawing);
        },
        [&](bool done) {
            if (!request.open) {
                ReportDrawing("Block diagram", drawing, done, out);
            } else if (!done) {
                out << "Block diagram: not opened (" << drawing.string() << ")\n";
            } else {
                out << "Block diagram opened: " << drawing.string() << "\n";
                std::string error;
                for (const fs::path& p : WriteDrawingPreviews(drawing, error)) {
                    out << "SVG preview: " << p.string() << "\n";
                }
            }
        });
}

int RunPreferences(DaderudHost& host, const ProjectPaths& paths, std::ostream&, std::ostream& err) {
    PrepareHost(host, paths);
    ScopedTranscript transcript;
    const int status = Guarded(err, [&] {
        host.Vis().InitEquipmentPreferences(WindowsFolder(paths.projectFolder),
                                            CString::FromUtf8(reinterpret_cast<const char*>(
                                                paths.projectFile.filename().u8string().c_str())),
                                            CString());
    });
    if (status != kExitDone) {
        return status;
    }
    const ActionOutcome outcome = JudgePreferencesAction(transcript.Entries());
    if (outcome.status != kExitDone) {
        err << "daderud-vis: preferences failed: " << outcome.cause << "\n";
    }
    return outcome.status;
}
