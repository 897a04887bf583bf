#include "standins/daderud/vis_command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/afx/program_version.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/ui_backend.h"
#include "standins/daderud/action_outcome.h"
#include "standins/daderud/daderud_host.h"
#include "standins/daderud/demo_installation.h"
#include "standins/daderud/vis_actions.h"
#include "standins/daderud/vis_programs.h"
#include "standins/daderud/visio_control.h"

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

// The names of an application's commands: "demo, equipment, ... and help".
std::string CommandList(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(sub->get_name());
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return list;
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
               "\nRun 'daderud-vis help COMMAND' (or 'daderud-vis COMMAND --help') for what a "
               "command does.");
    int status = 0;

    // demo
    std::string demoFolder = "daderud-demo";
    CLI::App* demo = app.add_subcommand(
        "demo", "Make a demo installation and project in DIR and make it the current project");
    demo->add_option("DIR", demoFolder, "Folder of the demo (default: ./daderud-demo)")
        ->type_name("DIR");
    demo->footer(
        "Makes DIR/install (the add-ons, the layout database template, help, a language\n"
        "database) and DIR/project (the project file Riverside.prj with about thirty\n"
        "equipment items and sixty streams, its layout database, the projects database with\n"
        "its report options, one step database per step), and registers the Visio stand-in\n"
        "daderud-visio in your registry. Visio's add-ons path is left holding the\n"
        "installation's development folder, so the first diagram puts it right and asks to\n"
        "restart Visio. Running it again makes everything anew, and quits a Visio that runs.\n"
        "DIR must be new, empty or a demo's: a folder that holds anything else is refused.");
    demo->callback([&] {
        DemoResult result;
        std::string error;
        if (!MakeDemo(demoFolder, result, out, error)) {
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
            << ").\nNext: daderud-vis equipment, daderud-vis block --process 1\n"
            << "Visio keeps running after an action; daderud-vis visio stop ends it.\n";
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
        status = RunAction(equipmentOptions, err, [&](const ProjectPaths& paths) {
            return RunEquipmentDiagram(host, paths, out, err);
        });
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
        status = RunAction(blockOptions, err, [&](const ProjectPaths& paths) {
            return RunBlockDiagram(host, paths, block, out, err);
        });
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
        "the terminal, or played from --dialog-script FILE, one command a line:\n"
        "  list | check CONTROL [on|off] | uncheck CONTROL | type CONTROL TEXT |\n"
        "  choose CONTROL ENTRY | tab NAME | press OK|Cancel|Help|Apply|BUTTON |\n"
        "  click CONTROL | ok | cancel | key escape|enter|f1 [CONTROL] | close |\n"
        "  color R G B | color #RRGGBB | color custom N | custom N #RRGGBB | help\n"
        "A CONTROL is its id or (the start of) its label; # starts a comment. The commands\n"
        "are described in dialogs.md of the documentation (share/doc/daderud), with the\n"
        "example script examples/preferences.txt beside it." +
        [] {
            const auto example = InstalledDocument("examples/preferences.txt");
            return example.empty() ? std::string() : "\nThe example here: " + example.string();
        }());
    preferences->callback([&] {
        status = RunAction(preferencesOptions, err, [&](const ProjectPaths& paths) {
            return RunPreferences(host, paths, out, err);
        });
    });

    // bitness
    CLI::App* bitness =
        app.add_subcommand("bitness", "Print 64, 32 or 0: the bitness of the installed Visio");
    bitness->footer(
        "Prints one line: 64 when the installed Visio is a 64-bit program, 32 when it is a\n"
        "32-bit one, 0 when Visio is not registered, its program cannot be found or is\n"
        "neither. The program is the one registered as Visio's local server\n"
        "(HKCR\\CLSID\\{...}\\LocalServer32 of Visio.Application), else VISIO.EXE in the folder\n"
        "of its App Paths entry (HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\\n"
        "visio.exe, value Path). Exits 0 whatever the answer.");
    bitness->callback([&] { out << host.Vis().getVisiolBitness() << '\n'; });

    // use
    ProjectOptions useOptions;
    CLI::App* use = app.add_subcommand("use", "Make a project the current project");
    use->add_option("PROJECT", useOptions.projectFile, "The project file")
        ->type_name("FILE")
        ->required();
    use->add_option("--home", useOptions.home,
                    "Installation folder (default: the current project's)")
        ->type_name("DIR");
    use->add_option("--projects-db", useOptions.projectsDatabase,
                    "Projects database (default: Projects.mdb beside the project file)")
        ->type_name("FILE");
    use->footer(
        "The commands then work on this project when no option names another. The current\n"
        "project is kept in $XDG_CONFIG_HOME/daderud/daderud-vis.conf (else in ~/.config).");
    use->callback([&] { status = UseProject(useOptions, out, err); });

    // visio stop
    CLI::App* visio = app.add_subcommand("visio", "Stop the Visio that the actions left running");
    visio->require_subcommand(1);
    CLI::App* visioStop =
        visio->add_subcommand("stop", "Quit the running Visio (the stand-in the demo registered)");
    visioStop->footer(
        "Visio keeps running after an action, as on Windows, so that the next action finds it\n"
        "again. This asks it to quit through its automation object (Quit), after the action\n"
        "that uses it, if one runs, has ended.");
    visioStop->callback([&] {
        std::string error;
        if (!QuitVisioBetweenActions("visio stop", out, error)) {
            err << "daderud-vis visio stop: " << error << "\n";
            status = kActionFailed;
        }
    });

    // help
    std::vector<std::string> helpTopic;
    CLI::App* help = app.add_subcommand("help", "Show what a command does, or the commands");
    help->add_option("COMMAND", helpTopic, "The command (default: list the commands)")
        ->type_name("COMMAND");
    help->callback([&] {
        CLI::App* topic = &app;
        std::string parents;  // the names before the topic's, for its usage line
        for (const std::string& word : helpTopic) {
            parents += (parents.empty() ? "" : " ") + topic->get_name();
            try {
                topic = topic->get_subcommand(word);
            } catch (const CLI::OptionNotFound&) {
                err << "daderud-vis help: there is no command '" << word << "'; the commands are "
                    << CommandList(*topic) << "\n";
                status = kUsageError;
                return;
            }
        }
        // The application's own help would show the command being run (help) instead.
        out << (topic == &app ? app.get_formatter()->make_help(&app, app.get_name(),
                                                               CLI::AppFormatMode::Normal)
                              : topic->help(parents));
    });

    app.set_version_flag("--version", ProgramVersionLine("daderud-vis"),
                         "Print the version and exit");

    // A first word that names no command or option is told as such (CLI11 would only ask for
    // a command).
    if (argc > 1) {
        const std::string first = argv[1];
        const bool known = first == "-h" || first == "--help" || first == "--version";
        if (first[0] == '-' && !known) {
            err << "daderud-vis: there is no option '" << first << "'; a command comes first ("
                << CommandList(app) << "; see daderud-vis --help)\n";
            return kUsageError;
        }
        if (first[0] != '-') {
            try {
                app.get_subcommand(first);
            } catch (const CLI::OptionNotFound&) {
                err << "daderud-vis: there is no command '" << first << "'; the commands are "
                    << CommandList(app) << " (see daderud-vis --help)\n";
                return kUsageError;
            }
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion&) {
        out << ProgramVersionLine("daderud-vis") << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // Named by the program and the command it was given to, as every other error.
        std::string where = "daderud-vis";
        for (const CLI::App* sub = &app;;) {
            const auto chosen = sub->get_subcommands();
            if (chosen.empty()) {
                break;
            }
            sub = chosen.front();
            where += " " + sub->get_name();
        }
        err << where << ": " << e.what() << "\n"
            << "Run '" << where << " --help' for its options.\n";
        return kUsageError;
    }
    return status;
}
