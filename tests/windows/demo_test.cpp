// daderud-vis.exe's actions on Windows, run as a person runs them: the demo installed in the
// test's own Wine prefix (its databases, the registry entries the component reads,
// daderud-visio.exe registered by its own /RegServer), Visio started through ole32 as the local
// server the registry names, a drawing opened in it, and the launch sequence's failures as the
// user is told of them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/registry_values.h"
#include "tests/support/schema_db.h"
#include "tests/windows/windows_demo.h"

namespace {

using daderud_test::Argument;
using daderud_test::Occurrences;
using daderud_test::VisRun;
using daderud_test::WindowsDemo;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kRestartQuestion =
    "The add-ons path has been updated.\nVisio needs to be restarted for the changes to take "
    "effect\nproperly. Would you like to restart visio now?";
constexpr const char* kNoVisio = "Failed to find an instance of Visio.";
constexpr const char16_t* kVisioApplicationKey =
    u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";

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
    ASSERT_EQ(0, first.status) << first.output << Logs();
    EXPECT_THAT(WithoutCarriageReturns(first.output), HasSubstr(kRestartQuestion));
    EXPECT_THAT(first.output, HasSubstr("Block diagram opened: "));
    EXPECT_EQ(2u, StartedVisios().size());
    const std::optional<CString> addonsPath =
        daderud_test::ReadTextValue(HKEY_CURRENT_USER, kVisioApplicationKey, u"AddonsPath");
    ASSERT_TRUE(addonsPath.has_value());
    EXPECT_EQ(Lower(CString(Argument(Demo() / "install" / "bin"))) + ";", Lower(*addonsPath));

    const VisRun again = Vis({u"block", u"--process", u"1", u"--open"});
    EXPECT_EQ(0, again.status) << again.output;
    EXPECT_THAT(again.output, Not(HasSubstr("restart")));
    EXPECT_EQ(2u, StartedVisios().size()) << "the running Visio is found again";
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

// A Visio killed while it serves an action: the action fails as the user is told, and the next
// action starts a new Visio (the dead one's registrations are no longer handed out) and opens
// the drawing in it. No Visio is left running.
TEST_F(WindowsDemo, AnActionAfterAVisioKilledInTheMiddleOfOneStartsANewVisio) {
    MakeDemo();
    std::filesystem::copy_file(
        std::filesystem::path(DADERUD_LINUX_DRAWINGS) / "Process_1_Block_Diagram.vsd",
        Project() / "Process_1_Block_Diagram.vsd");
    ASSERT_EQ(0, Vis({u"block", u"--process", u"1", u"--open", u"--answer", u"yes"}).status);
    ASSERT_EQ(0, Vis({u"visio", u"stop"}).status);
    Set("DADERUD_VISIO_CRASH_IN", "Documents.Open");
    const VisRun killed = Vis({u"block", u"--process", u"1", u"--open"});
    EXPECT_EQ(6, killed.status) << killed.output;
    EXPECT_THAT(killed.output, HasSubstr("could not be opened"));
    EXPECT_EQ(1, Logged("-> crash"));
    const std::size_t startsBefore = StartedVisios().size();

    Set("DADERUD_VISIO_CRASH_IN", "");
    const VisRun next = Vis({u"block", u"--process", u"1", u"--open"});
    EXPECT_EQ(0, next.status) << next.output << Logs();
    EXPECT_THAT(next.output, HasSubstr("Block diagram opened: "));
    EXPECT_THAT(next.output, Not(HasSubstr(kNoVisio)));
    EXPECT_EQ(startsBefore + 1, StartedVisios().size()) << Logs();
    const VisRun stop = Vis({u"visio", u"stop"});
    EXPECT_THAT(stop.output, HasSubstr("has quit.")) << stop.output;
    // The fixture holds every Visio started, the killed one and the new one, to have ended.
}

}  // namespace
