// The launch sequence with Visio as a real process: the launch dialog, attaching, the add-ons
// path put right with its restart question, the add-on found and run, the drawing opened, and
// every way each step can fail. Results are read where a user or an add-on sees them: the
// answer, the message boxes, the add-ons path the stand-in keeps, what the stand-in logged
// (starts, calls, runs, quits), the arguments the add-on got and the processes left running.

#include <gtest/gtest.h>

#include "platform/afx/module_state.h"
#include "platform/dao/dao.h"
#include "src/ui/dialog_launch.h"
#include "tests/e2e/launch/launch_fixture.h"

namespace launch_test {
namespace {

using Rows = std::vector<std::pair<CString, CString>>;
using Settings = std::vector<std::pair<const char*, std::string>>;

struct Box {
    CString text;
    int answer;
};

struct Dialog {
    int answer;
    bool tick;
};

// One launch; the defaults are those of a plain run: the product entry in place, one start,
// one lookup, one run, success, Visio left running.
struct LaunchCase {
    const char* what;
    std::optional<CString> addonsPath = u"C:\\Prog\\bin;";  // nothing: never set
    Rows options = {};                                      // VisOptions of the project file
    bool noOptionsTable = false;       // the project file has no VisOptions table
    std::vector<Dialog> dialogs = {};  // launch dialogs, in order
    Settings settings = {};            // stand-in failure modes, the add-on's exit status
    Settings atFirstQuestion = {};     // settings changed when the first question shows
    bool openDrawing = false;
    const char16_t* drawing = u"C:\\P\\Process_12_Block_Diagram.vsd";
    std::vector<Box> boxes = {};  // every message box, in order, with its answer
    bool result = true;
    std::optional<CString> addonsPathAfter = u"C:\\Prog\\bin;";
    int starts = 1;
    int quits = 0;
    int lookups = 1;  // Addons.Item calls
    int runs = 1;     // Addon.Run calls
    int running = 1;  // stand-in processes left running
};

const CString kNoAddon = u"Could not get add-on: " + kEquipmentAddon;
const Rows kShowLaunch = {{u"m_show_launch", u"TRUE"}};

const LaunchCase kCases[] = {
    {.what = "product entry there in another case: nothing written, run at once",
     .addonsPath = u"D:\\Other;C:\\PROG\\BIN;",
     .addonsPathAfter = u"D:\\Other;C:\\PROG\\BIN;"},
    {.what = "development entry cleaned, restart, run",
     .addonsPath = u"C:\\Prog\\Debug;D:\\Other",
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"d:\\other;c:\\prog\\bin;",
     .starts = 2,
     .quits = 1},
    {.what = "development entry cleaned, restart declined",
     .addonsPath = u"C:\\Prog\\Debug;D:\\Other",
     .boxes = {{kRestartQuestion, IDNO}},
     .result = false,
     .addonsPathAfter = u"d:\\other;c:\\prog\\bin;",
     .quits = 1,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "restart accepted, Visio does not start again",
     .addonsPath = u"C:\\Prog\\Debug;C:\\Prog\\bin;",
     .atFirstQuestion = {{"DADERUD_VISIO_FAIL_START", "1"}},
     .boxes = {{kRestartQuestion, IDYES}, {kNoVisio, IDOK}},
     .result = false,
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 5,
     .quits = 1,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    // A path written takes effect when Visio next starts, so the running Visio does not list
    // the add-on of the entry just appended: the restart is offered.
    {.what = "empty path becomes the product entry, restart, run",
     .addonsPath = u"",
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 2,
     .quits = 1},
    {.what = "no path at all becomes the product entry, restart, run",
     .addonsPath = std::nullopt,
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 2,
     .quits = 1},
    {.what = "product entry appended, restart declined",
     .addonsPath = u"D:\\Other",
     .boxes = {{kRestartQuestion, IDNO}},
     .result = false,
     .addonsPathAfter = u"d:\\other;c:\\prog\\bin;",
     .quits = 1,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "every development entry removed, whatever its case",
     .addonsPath = u"c:\\prog\\debug;C:\\Prog\\bin;C:\\PROG\\DEBUG",
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 2,
     .quits = 1},
    {.what = "add-on missing: looked up twice, Visio stays",
     .settings = {{"DADERUD_VISIO_MISSING_ADDON", "daderud 38.0 equipmentdiagrams"}},
     .boxes = {{kNoAddon, IDOK}},
     .result = false,
     .lookups = 2,
     .runs = 0},
    {.what = "add-on exits 3, restart declined",
     .settings = {{"DADERUD_TEST_ADDON_EXIT", "3"}},
     .boxes = {{kExcelQuestion, IDNO}},
     .result = false,
     .quits = 1,
     .running = 0},
    {.what = "add-on exits 3, restart, runs again",
     .settings = {{"DADERUD_TEST_ADDON_EXIT", "3"}},
     .atFirstQuestion = {{"DADERUD_TEST_ADDON_EXIT", "0"}},
     .boxes = {{kExcelQuestion, IDYES}},
     .starts = 2,
     .quits = 1,
     .lookups = 2,
     .runs = 2},
    {.what = "add-on exits 3, restart, Visio does not start again",
     .settings = {{"DADERUD_TEST_ADDON_EXIT", "3"}},
     .atFirstQuestion = {{"DADERUD_VISIO_FAIL_START", "1"}},
     .boxes = {{kExcelQuestion, IDYES}, {kNoVisio, IDOK}},
     .result = false,
     .starts = 5,
     .quits = 1,
     .running = 0},
    {.what = "Visio dies while running the add-on: the Excel question, then a new Visio",
     .settings = {{"DADERUD_VISIO_CRASH_IN", "Addon.Run"}},
     .atFirstQuestion = {{"DADERUD_VISIO_CRASH_IN", "none"}},
     .boxes = {{kExcelQuestion, IDYES}},
     .starts = 2,
     .quits = 0,
     .lookups = 2,
     .runs = 2},
    {.what = "project file without a VisOptions table: no dialog, the launch goes on",
     .noOptionsTable = true},
    // A reset leaves the product entry alone, so the restarted Visio lists the add-on: one
    // restart, and the add-on runs.
    {.what = "reset: the product entry alone, one restart, run",
     .addonsPath = u"C:\\Prog\\Debug;D:\\Other;C:\\Prog\\bin;",
     .options = kShowLaunch,
     .dialogs = {{IDOK, true}},
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 2,
     .quits = 1},
    {.what = "reset, restart declined",
     .options = kShowLaunch,
     .dialogs = {{IDOK, true}},
     .boxes = {{kRestartQuestion, IDNO}},
     .result = false,
     .addonsPathAfter = u"c:\\prog\\bin;",
     .quits = 1,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "launch dialog cancelled: Visio untouched",
     .options = kShowLaunch,
     .dialogs = {{IDCANCEL, false}},
     .result = false,
     .starts = 0,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "launch dialog for each row that asks, then run",
     .options = {{u"m_show_launch", u"TRUE"}, {u"other", u"x"}, {u"m_show_launch", u"TRUE"}},
     .dialogs = {{IDOK, false}, {IDOK, false}}},
    {.what = "launch dialog cancelled the second time",
     .options = {{u"m_show_launch", u"TRUE"}, {u"m_show_launch", u"TRUE"}},
     .dialogs = {{IDOK, true}, {IDCANCEL, false}},
     .result = false,
     .starts = 0,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "no dialog for other spellings",
     .options = {{u"m_show_launch", u"FALSE"},
                 {u"m_show_launch", u"true"},
                 {u"M_SHOW_LAUNCH", u"TRUE"},
                 {u"m_show_launch ", u"TRUE"}}},
    {.what = "no Visio window: told, and the launch goes on",
     .settings = {{"DADERUD_VISIO_NO_WINDOW", "1"}},
     .boxes = {{kNoWindow, IDOK}}},
    {.what = "Visio cannot be started: four attempts, one message",
     .settings = {{"DADERUD_VISIO_FAIL_START", "1"}},
     .boxes = {{kNoVisio, IDOK}},
     .result = false,
     .starts = 4,
     .lookups = 0,
     .runs = 0,
     .running = 0},
    {.what = "drawing opened, no add-on looked up", .openDrawing = true, .lookups = 0, .runs = 0},
    {.what = "drawing opened after the path was cleaned and Visio restarted",
     .addonsPath = u"C:\\Prog\\Debug;",
     .openDrawing = true,
     .boxes = {{kRestartQuestion, IDYES}},
     .addonsPathAfter = u"c:\\prog\\bin;",
     .starts = 2,
     .quits = 1,
     .lookups = 0,
     .runs = 0},
    {.what = "no documents collection: message 9",
     .settings = {{"DADERUD_VISIO_FAIL_DOCUMENTS", "1"}},
     .openDrawing = true,
     .boxes = {{u"A collection Visio of documents could not be found.", IDOK}},
     .result = false,
     .lookups = 0,
     .runs = 0},
    {.what = "drawing file missing: message 20",
     .openDrawing = true,
     .drawing = u"C:\\P\\Step_4_Block_Diagram.vsd",
     .boxes = {{u"The requested diagram could not be opened.", IDOK}},
     .result = false,
     .lookups = 0,
     .runs = 0},
    {.what = "drawing does not open: message 20",
     .settings = {{"DADERUD_VISIO_FAIL_OPEN", "1"}},
     .openDrawing = true,
     .boxes = {{u"The requested diagram could not be opened.", IDOK}},
     .result = false,
     .lookups = 0,
     .runs = 0},
};

TEST(LaunchSequence, EachPathThroughTheLaunch) {
    for (const LaunchCase& c : kCases) {
        SCOPED_TRACE(c.what);
        LaunchMachine m;
        if (c.addonsPath) {
            m.SetAddonsPath(*c.addonsPath);
        } else {
            daderud_test::DeleteKeyTree(HKEY_CURRENT_USER, kAddonsKey);
        }
        m.SetOptions(c.options);
        if (c.noOptionsTable) {
            daderud_test::RunScript(m.m_dir / "plant.dpr", u"DROP TABLE [VisOptions];");
        }
        AfxGetModuleState()->m_dwVersion = 0;
        m.WriteDrawing(m.Native("c", "P/Process_12_Block_Diagram.vsd"));
        for (const auto& [name, value] : c.settings) {
            m.Set(name, value);
        }
        for (const Dialog& d : c.dialogs) {
            m.ExpectLaunchDialog(d.answer, d.tick);
        }
        for (const Box& b : c.boxes) {
            m.m_ui.ExpectMessage(b.text, b.answer);
        }
        bool asked = false;
        m.m_hook.OnMessage([&](const CString& text) {
            if (!asked && (text == kRestartQuestion || text == kExcelQuestion)) {
                asked = true;
                for (const auto& [name, value] : c.atFirstQuestion) {
                    m.Set(name, value);
                }
            }
        });

        const CString argument = c.openDrawing ? CString(c.drawing) : CString(u"C:\\Prog\\");
        EXPECT_EQ(c.result, m.Launch(kEquipmentAddon, argument, c.openDrawing));

        m.m_ui.Verify();
        for (std::size_t i = 0; i < m.m_ui.Boxes().size() && i < c.boxes.size(); ++i) {
            const UINT buttons = m.m_ui.Boxes()[i].type & MB_TYPEMASK;
            const bool question =
                c.boxes[i].text == kRestartQuestion || c.boxes[i].text == kExcelQuestion;
            EXPECT_EQ(question ? MB_YESNO : MB_OK, buttons) << i;
        }
        EXPECT_EQ(c.addonsPathAfter, m.AddonsPath());
        EXPECT_EQ(c.starts, m.m_log.Starts());
        EXPECT_EQ(c.quits, m.m_log.Count("quit"));
        EXPECT_EQ(c.lookups, m.m_log.Count("call Addons.Item"));
        EXPECT_EQ(c.runs, m.m_log.Count("call Addon.Run"));
        EXPECT_EQ(std::size_t(c.running), m.RunningVisios().size());
        if (c.runs > 0) {
            const auto args = m.AddonArguments();
            ASSERT_FALSE(args.empty());
            EXPECT_EQ("C:\\Prog\\", args[0]);
        }
        if (c.openDrawing && c.result) {
            EXPECT_EQ(1, m.m_log.Count("call Documents.Open call \"C:\\\\P\\\\Process_12_Block_"
                                       "Diagram.vsd\" -> 0x00000000"));
            EXPECT_EQ(0, m.m_log.Count("call Application.Addons"));
        }
        // DAO 3.6 was chosen before the project file was opened.
        EXPECT_EQ(0x0601u, DaoLastOpenEngineVersion());
        // The busy dialogs come back on only when the launch succeeded.
        const COleMessageFilter* filter = AfxOleGetMessageFilter();
        ASSERT_NE(nullptr, filter);
        EXPECT_EQ(c.result, filter->IsBusyDialogEnabled());
        EXPECT_EQ(c.result, filter->IsNotRespondingDialogEnabled());
    }
}

// The add-ons path is written back only when the pass changed it, with the cleaned text.
TEST(LaunchSequence, ThePathIsWrittenOnlyWhenItChanged) {
    struct Case {
        CString path;
        std::vector<std::string> puts;
    };
    const Case cases[] = {
        {u"C:\\Prog\\bin;", {}},
        {u"X:\\A;", {"call Application.AddonPaths put \"x:\\\\a;c:\\\\prog\\\\bin;\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.ToUtf8());
        LaunchMachine m;
        m.SetAddonsPath(c.path);
        if (!c.puts.empty()) {
            m.m_ui.ExpectMessage(kRestartQuestion, IDNO);
        }
        m.Launch(kEquipmentAddon, u"arg");
        std::vector<std::string> puts;
        for (const std::string& line : m.m_log.Texts("call Application.AddonPaths put")) {
            puts.push_back(line.substr(0, line.find(" -> ")));
        }
        EXPECT_EQ(c.puts, puts);
    }
}

// Visio keeps running after a launch, and the next launch finds it again and brings its window
// back to the front, maximised.
TEST(LaunchSequence, TheNextLaunchFindsTheRunningVisio) {
    LaunchMachine m;
    ASSERT_TRUE(m.Launch(kEquipmentAddon, u"first"));
    ASSERT_TRUE(m.OpenHostWindow());
    ASSERT_TRUE(m.Launch(kBlockAddon, u"Process?12"));
    const auto window = m.VisioWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(window->onTop);
    EXPECT_TRUE(window->maximised);
    EXPECT_EQ(2u, window->updates);
    EXPECT_EQ(1, m.m_log.Starts());
    EXPECT_EQ(1u, m.RunningVisios().size());
    std::vector<std::string> runs;
    for (const std::string& line : m.m_log.Texts("run ")) {
        if (line.ends_with(" starting")) {
            runs.push_back(line);
        }
    }
    EXPECT_EQ(
        std::vector<std::string>({"run \"Daderud 38.0 EquipmentDiagrams\" \"first\" starting",
                                  "run \"Daderud 38.0 BlockDiagrams\" \"Process?12\" starting"}),
        runs);
}

}  // namespace
}  // namespace launch_test
