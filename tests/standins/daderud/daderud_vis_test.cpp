// daderud-vis, run as the real program against a registry folder and a drive C: of the test's
// own.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/file_registry.h"
#include "platform/registry/registry.h"
#include "tests/support/pe_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_processes.h"

namespace {

using daderud_test::ProgramRun;
using daderud_test::TempDir;

constexpr const char16_t* kVisioClsid = u"{00021A20-0000-0000-C000-000000000046}";
constexpr const char16_t* kVisioProgram =
    u"C:\\Program Files\\Microsoft Office\\root\\Office16\\VISIO.EXE";

// A registry folder, a drive C: and a scratch folder for the runs of daderud-vis.
class VisRig {
public:
    TempDir registry_;
    TempDir drive_;
    TempDir scratch_;

    ProgramRun Run(const std::vector<std::string>& args) {
        daderud_test::ProgramOptions options;
        options.environment = {{"DADERUD_REGISTRY_DIR", registry_.path().string()},
                               {"DADERUD_DRIVE_C", drive_.path().string()}};
        return daderud_test::RunProgram(DADERUD_VIS_PATH, args, scratch_.path(), options);
    }

    // Registers a program as Visio's local server, as Visio's installation does, in the
    // registry folder the program will read.
    void RegisterVisio(const std::string& programBytes) {
        const std::filesystem::path file =
            drive_ / "Program Files/Microsoft Office/root/Office16/VISIO.EXE";
        std::filesystem::create_directories(file.parent_path());
        daderud_test::WriteFileBytes(file, programBytes);

        FileRegistry files(registry_.path());
        ScopedRegistryOverride reg(files);
        SetDefault(u"Visio.Application\\CLSID", kVisioClsid);
        SetDefault(CString(u"CLSID\\") + kVisioClsid + u"\\LocalServer32",
                   u"\"" + CString(kVisioProgram) + u"\" /Automation");
    }

private:
    static void SetDefault(const CString& key, const CString& text) {
        HKEY k = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key.GetString(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &k, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, nullptr, 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(text.GetString()),
                                                static_cast<DWORD>((text.GetLength() + 1) * 2)));
        RegCloseKey(k);
    }
};

TEST(DaderudVis, BitnessPrintsThatOfTheRegisteredVisio) {
    const struct {
        const char* name;
        std::string program;  // empty: Visio is not registered
        const char* expected;
    } cases[] = {
        {"64-bit", daderud_test::PeImage(daderud_test::Pe32PlusSpec()), "64\n"},
        {"32-bit", daderud_test::PeImage(daderud_test::Pe32Spec()), "32\n"},
        {"not registered", "", "0\n"},
    };
    for (const auto& c : cases) {
        VisRig rig;
        if (!c.program.empty()) {
            rig.RegisterVisio(c.program);
        }
        const ProgramRun run = rig.Run({"bitness"});
        EXPECT_EQ(0, run.status) << c.name << ": " << run.err;
        EXPECT_EQ(c.expected, run.out) << c.name;
        EXPECT_EQ("", run.err) << c.name;
    }
}

TEST(DaderudVis, HelpNamesTheCommands) {
    VisRig rig;
    const ProgramRun top = rig.Run({"--help"});
    EXPECT_EQ(0, top.status);
    EXPECT_NE(std::string::npos, top.out.find("bitness"));
    const ProgramRun bitness = rig.Run({"bitness", "--help"});
    EXPECT_EQ(0, bitness.status);
    EXPECT_NE(std::string::npos, bitness.out.find("64"));
}

TEST(DaderudVis, AWrongCommandLineIsAUsageErrorNamedByTheProgramAndCommand) {
    VisRig rig;
    const struct {
        std::vector<std::string> args;
        const char* says;  // the start of the first line on standard error
    } wrong[] = {
        {{}, "daderud-vis: "},
        {{"bitnes"}, "daderud-vis: there is no command 'bitnes'"},
        {{"--frobnicate", "bitness"}, "daderud-vis: there is no option '--frobnicate'"},
        {{"bitness", "extra"}, "daderud-vis bitness: "},
        {{"block", "--process", "x"}, "daderud-vis block: "},
        {{"visio"}, "daderud-vis visio: "},
        {{"visio", "start"}, "daderud-vis visio: "},
        {{"help", "nothing"}, "daderud-vis help: there is no command 'nothing'"},
        {{"use"}, "daderud-vis use: "},
    };
    for (const auto& c : wrong) {
        const std::string line = c.args.empty() ? "(nothing)" : c.args[0];
        const ProgramRun run = rig.Run(c.args);
        EXPECT_EQ(2, run.status) << line << ": " << run.err;
        EXPECT_EQ("", run.out) << line;
        EXPECT_EQ(0u, run.err.rfind(c.says, 0)) << line << ": " << run.err;
    }
}

TEST(DaderudVis, EveryProgramTellsItsVersion) {
    const struct {
        const char* program;
        const char* line;
    } programs[] = {
        {DADERUD_VIS_PATH, "daderud-vis 38.0\n"},
        {DADERUD_REG_PATH, "daderud-reg 38.0\n"},
        {DADERUD_VISIO_PATH, "daderud-visio 38.0\n"},
        {DADERUD_EQUIPMENT_ADDON_PATH, "Daderud 38.0 EquipmentDiagrams 38.0\n"},
        {DADERUD_BLOCK_ADDON_PATH, "Daderud 38.0 BlockDiagrams 38.0\n"},
    };
    TempDir scratch;
    for (const auto& p : programs) {
        const ProgramRun run = daderud_test::RunProgram(p.program, {"--version"}, scratch.path());
        EXPECT_EQ(0, run.status) << p.program << ": " << run.err;
        EXPECT_EQ(p.line, run.out) << p.program;
    }
}

TEST(DaderudVis, HelpShowsACommandAsItsOwnHelpOptionDoes) {
    VisRig rig;
    for (const std::vector<std::string>& topic :
         std::vector<std::vector<std::string>>{{"block"}, {"visio", "stop"}, {"use"}}) {
        std::vector<std::string> helpArgs = {"help"};
        helpArgs.insert(helpArgs.end(), topic.begin(), topic.end());
        std::vector<std::string> optionArgs = topic;
        optionArgs.push_back("--help");
        const ProgramRun help = rig.Run(helpArgs);
        const ProgramRun option = rig.Run(optionArgs);
        EXPECT_EQ(0, help.status) << topic[0];
        EXPECT_EQ(option.out, help.out) << topic[0];
    }
    const ProgramRun all = rig.Run({"help"});
    EXPECT_EQ(0, all.status);
    EXPECT_EQ(rig.Run({"--help"}).out, all.out);
    for (const char* command :
         {"demo", "equipment", "block", "preferences", "bitness", "use", "visio", "help"}) {
        EXPECT_NE(std::string::npos, all.out.find("\n  " + std::string(command) + " ")) << command;
    }
}

TEST(DaderudVis, UseMakesAProjectCurrentAndRefusesWhatIsNotThere) {
    VisRig rig;
    const std::filesystem::path config = rig.scratch_ / "config";
    const std::filesystem::path home = rig.scratch_ / "install";
    const std::filesystem::path project = rig.scratch_ / "plant" / "Plant.prj";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(project.parent_path());
    daderud_test::WriteFileBytes(project, "");
    const auto run = [&](const std::vector<std::string>& args) {
        daderud_test::ProgramOptions options;
        options.environment = {{"DADERUD_REGISTRY_DIR", rig.registry_.path().string()},
                               {"XDG_CONFIG_HOME", config.string()}};
        return daderud_test::RunProgram(DADERUD_VIS_PATH, args, rig.scratch_.path(), options);
    };
    const std::filesystem::path settings = config / "daderud" / "daderud-vis.conf";

    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"use", project.string()}, "name the installation folder with --home DIR"},
        {{"use", (rig.scratch_ / "none.prj").string(), "--home", home.string()},
         "the project file"},
        {{"use", project.string(), "--home", (rig.scratch_ / "none").string()},
         "the installation folder"},
        {{"use", project.string(), "--home", home.string(), "--projects-db",
          (rig.scratch_ / "none.mdb").string()},
         "the projects database"},
    };
    for (const auto& c : refused) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(1, r.status) << c.says;
        EXPECT_EQ(0u, r.err.rfind("daderud-vis use: ", 0)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(settings)) << c.says;
    }

    ProgramRun used = run({"use", project.string(), "--home", home.string()});
    ASSERT_EQ(0, used.status) << used.err;
    const std::string written = daderud_test::ReadFileBytes(settings);
    EXPECT_NE(std::string::npos, written.find("\nproject=" + project.string() + "\n")) << written;
    EXPECT_NE(std::string::npos, written.find("\nhome=" + home.string() + "\n")) << written;
    EXPECT_NE(std::string::npos,
              written.find("\nprojects-db=" + (project.parent_path() / "Projects.mdb").string()))
        << written;

    // Another project of the same installation: the installation is the current one's.
    const std::filesystem::path other = rig.scratch_ / "other" / "Other.prj";
    std::filesystem::create_directories(other.parent_path());
    daderud_test::WriteFileBytes(other, "");
    used = run({"use", other.string()});
    ASSERT_EQ(0, used.status) << used.err;
    const std::string again = daderud_test::ReadFileBytes(settings);
    EXPECT_NE(std::string::npos, again.find("\nproject=" + other.string() + "\n")) << again;
    EXPECT_NE(std::string::npos, again.find("\nhome=" + home.string() + "\n")) << again;
}

TEST(DaderudVis, VisioStopWithoutARunningVisioSaysSo) {
    daderud_test::TestBus bus;
    ASSERT_EQ(0, daderud_test::RunProgram(DADERUD_VISIO_PATH, {"/RegServer"}, bus.Folder()).status);
    const ProgramRun none =
        daderud_test::RunProgram(DADERUD_VIS_PATH, {"visio", "stop"}, bus.Folder());
    EXPECT_EQ(0, none.status) << none.err;
    EXPECT_EQ("No Visio is running.\n", none.out);
}

// What bash completes for a command line whose last word is being typed, with the program's
// completion script.
std::set<std::string> Completions(const std::string& program,
                                  const std::vector<std::string>& words) {
    std::string script = "source '" + std::string(DADERUD_COMPLETION_DIR) + "/" + program + "'\n";
    script += "COMP_WORDS=(";
    for (const std::string& w : words) {
        script += "'" + w + "' ";
    }
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\n";
    script += "$(complete -p " + program + " | sed 's/.*-F \\([^ ]*\\).*/\\1/')\n";
    script += "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    TempDir scratch;
    daderud_test::WriteFileBytes(scratch / "complete.sh", script);
    const ProgramRun run = daderud_test::RunProgram(
        DADERUD_BASH, {(scratch / "complete.sh").string()}, scratch.path());
    EXPECT_EQ(0, run.status) << run.err;
    std::set<std::string> found;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            found.insert(line);
        }
    }
    return found;
}

// The long options a help text lists ("--home", ...).
std::set<std::string> LongOptions(const std::string& help) {
    std::set<std::string> options;
    const std::regex option("(^|[ ,])(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[2]);
    }
    return options;
}

TEST(DaderudVis, BashCompletesEveryCommandAndEachCommandsOptions) {
    if (std::string(DADERUD_BASH).empty()) {
        GTEST_SKIP() << "bash is not installed";
    }
    VisRig rig;
    const std::set<std::string> commands = Completions("daderud-vis", {"daderud-vis", ""});
    const std::string top = rig.Run({"--help"}).out;
    const std::regex listed("\n  ([a-z]+) ");
    int seen = 0;
    for (auto it = std::sregex_iterator(top.begin(), top.end(), listed);
         it != std::sregex_iterator(); ++it) {
        const std::string command = (*it)[1];
        ++seen;
        EXPECT_EQ(1u, commands.count(command)) << command;
        if (command == "help" || command == "visio") {
            continue;
        }
        const std::set<std::string> offered =
            Completions("daderud-vis", {"daderud-vis", command, "--"});
        for (const std::string& option : LongOptions(rig.Run({"help", command}).out)) {
            EXPECT_EQ(1u, offered.count(option)) << command << " " << option;
        }
    }
    EXPECT_GE(seen, 8);
    EXPECT_EQ(std::set<std::string>{"stop"},
              Completions("daderud-vis", {"daderud-vis", "visio", "s"}));
    EXPECT_EQ((std::set<std::string>{"yes", "no", "ok", "cancel"}),
              Completions("daderud-vis", {"daderud-vis", "equipment", "--answer", ""}));
    EXPECT_EQ((std::set<std::string>{"query"}), Completions("daderud-reg", {"daderud-reg", "qu"}));
    EXPECT_EQ((std::set<std::string>{"/v", "/ve", "/va"}),
              Completions("daderud-reg", {"daderud-reg", "delete", "HKCU\\Software", "/v"}));
}

}  // namespace
