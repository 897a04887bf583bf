#include "standins/daderud/vis_command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/console_ui.h"
#include "platform/ui/ui_backend.h"
#include "standins/daderud/action_outcome.h"
#include "standins/daderud/daderud_host.h"
#ifndef _WIN32
#include "standins/daderud/demo_installation.h"
#endif
#include "standins/daderud/vis_actions.h"

namespace {

// The exit statuses (action_outcome.h).
constexpr int kActionFailed = kExitFailed;
constexpr int kUsageError = kExitUsage;

// An identifier as the component takes it: a 32-bit long. Nothing for a text that is not a
// whole number in that range.
std::optional<long> ComponentId(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

constexpr const char* kSettingsHelp =
    "Settings:\n"
    "  DADERUD_REGISTRY_DIR     folder of the registry files (default ~/.config/daderud/registry)\n"
    "  DADERUD_DRIVE_C ... _Z   native folder behind a Windows drive letter (Z: is /)\n"
    "  DADERUD_UI               gui, console or headless (default: gui with a display)\n"
    "  DADERUD_ANSWER           the answer to questions without a terminal or --answer\n"
    "  DADERUD_PROJECTS_DB_PASSWORD  the projects database password (else the machine value)\n";

// The options every action on a project takes, the answers to its questions and the script of
// its dialogs.
struct ActionOptions {
    ProjectOptions project;
    std::vector<std::string> answers;
    std::filesystem::path dialogScript;
};

void AddProjectOptions(CLI::App* command, ActionOptions& options) {
    command
        ->add_option("--home", options.project.home,
                     "Installation folder (default: the current project's)")
        ->type_name("DIR");
    command
        ->add_option("--project", options.project.projectFile,
                     "Project file (default: the current project's)")
        ->type_name("FILE");
    command
        ->add_option("--projects-db", options.project.projectsDatabase,
                     "Projects database (default: the current project's)")
        ->type_name("FILE");
    command
        ->add_option("--working", options.project.workingFolder,
                     "Working project folder (default: work/ in the project folder)")
        ->type_name("DIR");
    command
        ->add_option("--language-db", options.project.languageDatabase,
                     "Language database (default: language/English.mdb in the installation)")
        ->type_name("FILE");
    command
        ->add_option("--answer", options.answers,
                     "Answer to the next question: yes, no, ok or cancel; repeat it for each "
                     "question in turn")
        ->type_name("WORD")
        ->allow_extra_args(false);
    command
        ->add_option("--dialog-script", options.dialogScript,
                     "Play the dialogs from this file of console commands (check, type, "
                     "choose, tab, press, ...) instead of asking at the terminal")
        ->type_name("FILE");
}

// Where message boxes and dialogs go for one action: answers and a dialog script given on the
// command line are played by the console (used then even with a display); otherwise the
// process's backend shows them. Either writes every message on standard error with its answer.
class ActionUi {
public:
    ActionUi(const ActionOptions& options, std::ostream& err) : m_err(err) {
        ConsoleUi& console = ConsoleUi::Instance();
        if (auto error = console.QueueAnswers(options.answers)) {
            m_error = *error;
            return;
        }
        if (!options.dialogScript.empty()) {
            if (auto error = console.SetDialogScript(options.dialogScript)) {
                m_error = *error;
                return;
            }
            m_script = true;
        }
        if (!options.answers.empty() || m_script) {
            m_console.emplace(console);
        }
    }

    // A sentence when the answers or the script cannot be used; the action does not run then.
    const std::optional<std::string>& Error() const { return m_error; }

    // After the action: tells whether the dialog script played through; false when it did not.
    bool ScriptPlayed() const {
        if (!m_script) {
            return true;
        }
        if (auto problem = ConsoleUi::Instance().DialogScriptProblem()) {
            m_err << "daderud-vis: " << *problem << "\n";
            return false;
        }
        return true;
    }

private:
    std::ostream& m_err;
    std::optional<std::string> m_error;
    bool m_script = false;
    std::optional<ScopedUiOverride> m_console;
};

#ifdef _WIN32
// What the Windows build cannot run yet: the demo (its Visio stand-in and add-ons are programs
// of this machine's build) and the diagrams (Visio is a server in another process).
int NotInThisBuild(const char* command, std::ostream& err) {
    err << "daderud-vis: this build for Windows cannot run '" << command
        << "' yet: it needs COM between processes (Visio and its add-ons), which the Windows "
           "build does not have; 'preferences' and 'bitness' run\n";
    return kActionFailed;
}
#endif

// Runs an action with its user interface set up; answers its exit status.
int RunAction(const ActionOptions& options, std::ostream& err,
              const std::function<int(const ProjectPaths&)>& action);

int WithProject(const ActionOptions& options, std::ostream& err,
                const std::function<int(const ProjectPaths&)>& action) {
    ProjectPaths paths;
    std::string error;
    if (!ResolveProject(options.project, paths, error)) {
        err << "daderud-vis: " << error << "\n";
        return kActionFailed;
    }
    return action(paths);
}

int RunAction(const ActionOptions& options, std::ostream& err,
              const std::function<int(const ProjectPaths&)>& action) {
    ActionUi ui(options, err);
    if (ui.Error()) {
        err << "daderud-vis: " << *ui.Error() << "\n";
        return kUsageError;
    }
    const int status = WithProject(options, err, action);
    return ui.ScriptPlayed() ? status : kActionFailed;
}

}  // namespace

int RunVisCommandLine(DaderudHost& host, int argc, const char* const* argv, std::ostream& out,
                      std::ostream& err) {
    CLI::App app{
        "Drives the Daderud diagram component as the Daderud host does, one action per "
        "command. Start with 'daderud-vis demo DIR', which makes a demo project current; the "
        "other commands then work on it.",
        "daderud-vis"};
    app.require_subcommand(1);
    app.footer(std::string(kSettingsHelp) +
               "\nRun 'daderud-vis COMMAND --help' for what a command does.");
    int status = 0;

    // demo
    std::string demoFolder = "daderud-demo";
    CLI::App* demo = app.add_subcommand(
        "demo", "Make a demo installation and project in DIR and make it the current project");
    demo->add_option("DIR", demoFolder, "Folder of the demo (default: ./daderud-demo)")
        ->type_name("DIR");
    demo->footer(
        "Makes DIR/install (the add-ons, the layout database template, help, a language\n"
        "database), DIR/project (the project file Riverside.prj with about thirty equipment\n"
        "items and sixty streams, its layout database, the projects database with its\n"
        "report options, one step database per step) and DIR/visio (the Visio stand-in,\n"
        "registered in your registry). Visio's add-ons path is left holding the\n"
        "installation's development folder, so the first diagram puts it right and asks to\n"
        "restart Visio. Running it again makes everything anew.");
    demo->callback([&] {
#ifdef _WIN32
        status = NotInThisBuild("demo", err);
#else
        DemoResult result;
        std::string error;
        if (!MakeDemo(demoFolder, result, error)) {
            err << "daderud-vis: the demo cannot be made: " << error << "\n";
            status = kActionFailed;
            return;
        }
        out << "Demo installation: " << result.project.home.string() << "\n"
            << "Project file:      " << result.project.projectFile.string() << "\n"
            << "Projects database: " << result.project.projectsDatabase.string() << "\n"
            << "Working folder:    " << result.workingFolder.string() << "\n"
            << "Visio stand-in:    " << result.visioProgram.string() << " (registered)\n"
            << "The demo is the current project now (" << CurrentProjectSettingsFile().string()
            << ").\nNext: daderud-vis equipment, daderud-vis block --process 1\n";
#endif
    });

    // equipment
    ActionOptions equipmentOptions;
    CLI::App* equipment =
        app.add_subcommand("equipment", "Generate the equipment diagram of the project");
    AddProjectOptions(equipment, equipmentOptions);
    equipment->footer(
        "Writes the add-on's parameters into the registry, starts or finds Visio, puts its\n"
        "add-ons path right and runs the \"Daderud 38.0 EquipmentDiagrams\" add-on, which\n"
        "draws the diagram and saves it in the working folder as\n"
        "<project>_Equipment_Diagram.vsd. Prints where the drawing and its SVG previews are.");
    equipment->callback([&] {
#ifdef _WIN32
        status = NotInThisBuild("equipment", err);
#else
        status = RunAction(equipmentOptions, err, [&](const ProjectPaths& paths) {
            return RunEquipmentDiagram(host, paths, out, err);
        });
#endif
    });

    // block
    ActionOptions blockOptions;
    BlockRequest block;
    std::optional<std::string> processId, stepId;
    std::string unitProcedure = "0";
    std::optional<int> diagramType;
    CLI::App* blockCommand = app.add_subcommand(
        "block", "Generate, or open again, the block diagram of a process or a step");
    AddProjectOptions(blockCommand, blockOptions);
    CLI::Option* processOption =
        blockCommand->add_option("--process", processId, "The process's identifier")
            ->type_name("ID");
    CLI::Option* stepOption =
        blockCommand->add_option("--step", stepId, "The step's identifier")->type_name("ID");
    processOption->excludes(stepOption);
    blockCommand
        ->add_option("--type", diagramType,
                     "Diagram type: 2 or 6 a process, any other a step (default: 2 for a "
                     "process, 3 for a step)")
        ->type_name("N");
    blockCommand
        ->add_option("--unit-procedure", unitProcedure,
                     "Unit procedure whose label captions a step of a type other than "
                     "2, 3, 6 and 7")
        ->type_name("ID");
    blockCommand->add_flag("--open", block.open,
                           "Open the drawing saved by an earlier run instead of generating it");
    blockCommand->footer(
        "Generating runs the \"Daderud 38.0 BlockDiagrams\" add-on with Process?<id> or\n"
        "Step?<id>; it saves the drawing in the project folder as Process_<id>_Block_Diagram.vsd\n"
        "or Step_<id>_Block_Diagram.vsd, which --open shows again. A step's database is\n"
        "ZEDIZU_<id>.mdb in the project folder.");
    blockCommand->callback([&] {
        if (processId.has_value() == stepId.has_value()) {
            err << "daderud-vis block: name one process (--process ID) or one step (--step ID)\n";
            status = kUsageError;
            return;
        }
        block.process = processId.has_value();
        const std::string& idText = block.process ? *processId : *stepId;
        const std::optional<long> id = ComponentId(idText);
        const std::optional<long> unit = ComponentId(unitProcedure);
        if (!id || !unit) {
            err << "daderud-vis block: "
                << (id              ? "--unit-procedure"
                    : block.process ? "--process"
                                    : "--step")
                << " " << (id ? unitProcedure : idText)
                << " is not an identifier (a whole number from -2147483648 to 2147483647)\n";
            status = kUsageError;
            return;
        }
        block.id = *id;
        block.unitProcedure = *unit;
        block.diagramType = diagramType.value_or(block.process ? 2 : 3);
#ifdef _WIN32
        status = NotInThisBuild("block", err);
#else
        status = RunAction(blockOptions, err, [&](const ProjectPaths& paths) {
            return RunBlockDiagram(host, paths, block, out, err);
        });
#endif
    });

    // preferences
    ActionOptions preferencesOptions;
    CLI::App* preferences = app.add_subcommand(
        "preferences", "Edit the equipment diagram's preferences of the project");
    AddProjectOptions(preferences, preferencesOptions);
    preferences->footer(
        "Shows the options sheet (Page Layout, Equipment, Streams) over the project's layout\n"
        "database <project>.VDB, made from the installation's template when missing; OK writes\n"
        "the preferences back, Cancel writes nothing. Without a display the sheet is shown on\n"
        "the terminal, or played from --dialog-script FILE (see the README of\n"
        "standins/daderud for the commands).");
    preferences->callback([&] {
        status = RunAction(preferencesOptions, err, [&](const ProjectPaths& paths) {
            return RunPreferences(host, paths, out, err);
        });
    });

    // bitness
    CLI::App* bitness =
        app.add_subcommand("bitness", "Print 64 or 32: the bitness of the installed Visio");
    bitness->footer(
        "Prints one line: 64 when the installed Visio is a 64-bit program, 32 when it is a\n"
        "32-bit one, 0 when Visio is not registered, its program cannot be found or is\n"
        "neither. The program is the one registered as Visio's local server\n"
        "(HKCR\\CLSID\\{...}\\LocalServer32 of Visio.Application), else VISIO.EXE in the folder\n"
        "of its App Paths entry (HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\\n"
        "visio.exe, value Path). Exits 0 whatever the answer.");
    bitness->callback([&] { out << host.Vis().getVisiolBitness() << '\n'; });

    // A first word that names no command is told as such (CLI11 would only ask for one).
    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            err << "daderud-vis: there is no command '" << argv[1]
                << "'; the commands are demo, equipment, block, preferences and bitness (see "
                   "daderud-vis --help)\n";
            return kUsageError;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? 0 : kUsageError;
    }
    return status;
}
