// daderud-vis.exe's actions on Windows, run as a person runs them: the demo installed in the
// test's own Wine prefix (its databases, the registry entries the component reads,
// daderud-visio.exe registered by its own /RegServer), Visio started through ole32 as the local
// server the registry names, and the drawings the add-ons draw there held to the ones the Linux
// build draws from the same demo (linux_demo_drawings.sh, run before this program).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "tests/support/registry_values.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/vis_run.h"

namespace {

using daderud_test::Argument;
using daderud_test::VisRun;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kRestartQuestion =
    "The add-ons path has been updated.\nVisio needs to be restarted for the changes to take "
    "effect\nproperly. Would you like to restart visio now?";
constexpr const char* kNoVisio = "Failed to find an instance of Visio.";
constexpr const char16_t* kVisioApplicationKey =
    u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The console's lines end in CR LF on Windows; the messages are compared with LF.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string Lower(const CString& text) {
    std::string utf8 = text.ToUtf8();
    for (char& c : utf8) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return utf8;
}

// The parts of a drawing package by name; fails the test when it cannot be read.
std::map<std::string, std::string> PackageParts(const std::filesystem::path& file) {
    std::map<std::string, std::string> parts;
    int error = 0;
    const std::string name = file.string();
    zip_t* archive = zip_open(name.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << name << " (libzip error " << error << ")";
        return parts;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_file_t* part = nullptr;
        if (zip_stat_index(archive, i, 0, &stat) != 0 ||
            (part = zip_fopen_index(archive, i, 0)) == nullptr) {
            ADD_FAILURE() << name << ": part " << i << " cannot be read";
            continue;
        }
        std::string bytes(stat.size, '\0');
        const zip_int64_t read = zip_fread(part, bytes.data(), stat.size);
        zip_fclose(part);
        EXPECT_EQ(static_cast<zip_int64_t>(stat.size), read) << name << ": " << stat.name;
        parts[stat.name] = bytes;
    }
    zip_close(archive);
    return parts;
}

// The demo machine of one test: the demo made in a folder of its own, the settings of every run
// in this process's environment (the runs, and the Visio that ole32 starts for them, inherit
// it): the console for messages, the stand-in's call log and the server log in the test's
// folder, the current project in a configuration folder of its own.
class WindowsDemo : public testing::Test {
protected:
    WindowsDemo() {
        std::filesystem::create_directories(dir_.path() / "config");
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"APPDATA", (dir_.path() / "config").string()},
                 {"DADERUD_UI", "console"},
                 {"DADERUD_VISIO_LOG", VisioLog().string()},
                 {"DADERUD_COM_SERVER_LOG", (dir_.path() / "servers.log").string()},
                 {"DADERUD_DAO_PWHASH_LIMITS", "min"},
                 {"DADERUD_LAYOUT_TEMPLATE", DADERUD_LAYOUT_TEMPLATE},
             }) {
            settings_.push_back(std::make_unique<ScopedSetting>(name, value));
        }
        settings_.push_back(std::make_unique<ScopedSetting>("DADERUD_ANSWER", std::nullopt));
    }
    ~WindowsDemo() override {
        // The Visio an action left running ends with the test.
        const VisRun stop = Vis({u"visio", u"stop"});
        EXPECT_EQ(0, stop.status) << stop.output;
    }

    VisRun Vis(const std::vector<std::u16string>& arguments) {
        return daderud_test::RunVis(arguments);
    }
    void MakeDemo() {
        const VisRun run = Vis({u"demo", Argument(Demo())});
        ASSERT_EQ(0, run.status) << run.output;
    }
    // A setting for the runs from here to the end of the test.
    void Set(const char* name, const std::string& value) {
        settings_.push_back(std::make_unique<ScopedSetting>(name, value));
    }

    std::filesystem::path Demo() const { return dir_.path() / "demo"; }
    std::filesystem::path Project() const { return Demo() / "project"; }
    std::filesystem::path VisioLog() const { return dir_.path() / "visio.log"; }
    // How many lines of the stand-in's call log hold what.
    int Logged(const std::string& what) const {
        std::error_code ec;
        return std::filesystem::exists(VisioLog(), ec)
                   ? Occurrences(daderud_test::ReadFileBytes(VisioLog()), what)
                   : 0;
    }

    daderud_test::TempDir dir_;
    std::vector<std::unique_ptr<ScopedSetting>> settings_;
};

TEST_F(WindowsDemo, TheDemoIsInstalledWithTheStandInRegisteredByItsOwnRegServer) {
    const VisRun run = Vis({u"demo", Argument(Demo())});
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr("(registered)"));
    for (const char* file :
         {"install/bin/Daderud 38.0 EquipmentDiagrams.exe",
          "install/bin/Daderud 38.0 BlockDiagrams.exe", "install/LayoutTemplate.VDB",
          "install/language/English.mdb", "project/Riverside.prj", "project/Riverside.VDB",
          "project/Projects.mdb", "project/ZEDIZU_101.mdb"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(Demo() / file)) << file;
    }
    EXPECT_EQ(30, std::stol(daderud_test::RawQuery(Project() / "Riverside.prj",
                                                   "SELECT COUNT(*) FROM Equipment")[0][0]));
    // The registry entries through which the component finds Visio and its add-ons.
    const std::optional<CString> clsid =
        daderud_test::ReadTextValue(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID", u"");
    ASSERT_TRUE(clsid.has_value());
    const std::optional<CString> server = daderud_test::ReadTextValue(
        HKEY_CLASSES_ROOT, u"CLSID\\" + *clsid + u"\\LocalServer32", u"");
    ASSERT_TRUE(server.has_value());
    EXPECT_THAT(server->ToUtf8(), HasSubstr("daderud-visio.exe\" /Automation"));
    const std::optional<CString> addonsPath =
        daderud_test::ReadTextValue(HKEY_CURRENT_USER, kVisioApplicationKey, u"AddonsPath");
    ASSERT_TRUE(addonsPath.has_value());
    EXPECT_EQ(CString(Argument(Demo() / "install")) + u"\\Debug;", *addonsPath);
    // The stand-in is a 64-bit Windows program.
    const VisRun bitness = Vis({u"bitness"});
    EXPECT_EQ("64\r\n", bitness.output);
    // Made again, the demo comes back as it was.
    const VisRun again = Vis({u"demo", Argument(Demo())});
    EXPECT_EQ(0, again.status) << again.output;
}

TEST_F(WindowsDemo, AFolderOfSomeoneElsesIsRefused) {
    std::filesystem::create_directories(Demo());
    daderud_test::WriteFileBytes(Demo() / "notes.txt", "mine");
    const VisRun run = Vis({u"demo", Argument(Demo())});
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr("notes.txt"));
    EXPECT_EQ("mine", daderud_test::ReadFileBytes(Demo() / "notes.txt"));
}

// A drawing saved on Linux opened again through ole32 in the Visio that the registry names: the
// first action puts the add-ons path right and restarts Visio on Yes; later ones ask nothing.
TEST_F(WindowsDemo, ADrawingIsOpenedInTheVisioStartedThroughOle32) {
    MakeDemo();
    std::filesystem::copy_file(
        std::filesystem::path(DADERUD_LINUX_DRAWINGS) / "Process_1_Block_Diagram.vsd",
        Project() / "Process_1_Block_Diagram.vsd");
    const VisRun first = Vis({u"block", u"--process", u"1", u"--open", u"--answer", u"yes"});
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_THAT(WithoutCarriageReturns(first.output), HasSubstr(kRestartQuestion));
    EXPECT_THAT(first.output, HasSubstr("Block diagram opened: "));
    EXPECT_EQ(2, Logged("start"));
    const std::optional<CString> addonsPath =
        daderud_test::ReadTextValue(HKEY_CURRENT_USER, kVisioApplicationKey, u"AddonsPath");
    ASSERT_TRUE(addonsPath.has_value());
    EXPECT_EQ(Lower(CString(Argument(Demo() / "install" / "bin"))) + ";", Lower(*addonsPath));

    const VisRun again = Vis({u"block", u"--process", u"1", u"--open"});
    EXPECT_EQ(0, again.status) << again.output;
    EXPECT_THAT(again.output, Not(HasSubstr("restart")));
    EXPECT_EQ(2, Logged("start")) << "the running Visio is found again";
    const VisRun stop = Vis({u"visio", u"stop"});
    EXPECT_EQ(0, stop.status) << stop.output;
    EXPECT_THAT(stop.output, HasSubstr("has quit."));
}

TEST_F(WindowsDemo, TheLaunchSequenceFailsAsTheUserIsTold) {
    MakeDemo();
    // No to the restart: the path is put right all the same, and the user stopped the action
    // before the add-on ran.
    const VisRun declined = Vis({u"equipment", u"--answer", u"no"});
    EXPECT_EQ(3, declined.status) << declined.output;
    EXPECT_THAT(declined.output, HasSubstr("Visio was not restarted"));
    EXPECT_EQ(0, Logged("run \""));
    EXPECT_THAT(daderud_test::ReadTextValue(HKEY_CURRENT_USER, kVisioApplicationKey, u"AddonsPath")
                    .value_or(CString())
                    .ToUtf8(),
                Not(HasSubstr("Debug")));
    // A drawing never saved: the component says it cannot open it.
    const VisRun missing = Vis({u"block", u"--process", u"2", u"--open"});
    EXPECT_EQ(6, missing.status) << missing.output;
    EXPECT_THAT(missing.output, HasSubstr("could not be opened"));
}

TEST_F(WindowsDemo, AVisioThatCannotStartIsToldOnceAfterFourTries) {
    MakeDemo();
    Set("DADERUD_VISIO_FAIL_START", "1");
    const VisRun run = Vis({u"equipment"});
    EXPECT_EQ(4, run.status) << run.output;
    EXPECT_EQ(1, Occurrences(run.output, kNoVisio)) << run.output;
    EXPECT_EQ(4, Logged("start fails")) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Equipment diagram: none saved"));
}

// Where two texts first differ, with what stands around it in each.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at byte " + std::to_string(at) + ":\n  Windows: " + a.substr(from, 200) +
           "\n  Linux:   " + b.substr(from, 200);
}

// What a drawing holds: its pages (visio/pages/), their masters, themes and the document's
// sheet, every part but the package's own properties (docProps/: when and by what program it
// was written).
std::map<std::string, std::string> DrawingParts(const std::filesystem::path& file) {
    std::map<std::string, std::string> parts = PackageParts(file);
    std::erase_if(parts, [](const auto& part) { return part.first.rfind("docProps/", 0) == 0; });
    return parts;
}

// The diagrams drawn under Wine, part for part the drawings the Linux build draws from the same
// demo.
TEST_F(WindowsDemo, TheDiagramsAreTheDrawingsOfTheLinuxBuild) {
    MakeDemo();
    const struct {
        std::vector<std::u16string> args;
        std::filesystem::path drawing;  // in the project folder
    } diagrams[] = {
        {{u"equipment", u"--answer", u"yes"}, "work/Riverside_Equipment_Diagram.vsd"},
        {{u"block", u"--process", u"1"}, "Process_1_Block_Diagram.vsd"},
        {{u"block", u"--step", u"101"}, "Step_101_Block_Diagram.vsd"},
    };
    for (const auto& d : diagrams) {
        const VisRun run = Vis(d.args);
        ASSERT_EQ(0, run.status) << d.drawing << "\n" << run.output;
        const auto windows = DrawingParts(Project() / d.drawing);
        const auto linux =
            DrawingParts(std::filesystem::path(DADERUD_LINUX_DRAWINGS) / d.drawing.filename());
        ASSERT_FALSE(linux.empty()) << d.drawing;
        std::vector<std::string> names, linuxNames;
        for (const auto& [name, bytes] : windows) {
            names.push_back(name);
        }
        for (const auto& [name, bytes] : linux) {
            linuxNames.push_back(name);
        }
        ASSERT_EQ(linuxNames, names) << d.drawing;
        EXPECT_THAT(names, testing::Contains("visio/pages/page1.xml")) << d.drawing;
        for (const auto& [name, bytes] : windows) {
            const std::string& expected = linux.at(name);
            EXPECT_TRUE(bytes == expected)
                << d.drawing << " " << name << " " << FirstDifference(bytes, expected);
        }
    }
}

}  // namespace
