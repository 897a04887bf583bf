// The host's two diagram entries end to end, with Visio as a real process: the equipment
// diagram (its five parameters, the launch, the window afterwards) and the block diagram
// (generate: parameters and the add-on run with its argument; open: the saved drawing only).

#include <gtest/gtest.h>

#include "platform/afx/exceptions.h"
#include "platform/dao/dao.h"
#include "src/ui/dialog_launch.h"
#include "tests/e2e/launch/launch_fixture.h"

namespace launch_test {
namespace {

using Values = std::vector<std::pair<CString, CString>>;

Values EquipmentValues(const CString& projectFile) {
    return {
        {u"mwhome", u"C:\\App\\"},           {u"projpath", u"C:\\Proj\\"},
        {u"workingprojpath", u"C:\\Work\\"}, {u"file", u"plant.dpr"},
        {u"projfile", projectFile},
    };
}

void RunEquipment(LaunchMachine& m) {
    m.m_vis.InitEquipmentDiagram(u"C:\\Proj", u"C:\\Work\\\\", u"plant.dpr", u"C:\\App\\");
}

TEST(EquipmentDiagram, WritesItsFiveValuesRunsTheAddOnAndShowsVisio) {
    LaunchMachine m;
    // The installation folder is the add-ons' base folder: C:\App\bin\ holds the add-on.
    m.SetAddonsPath(u"C:\\App\\bin;");
    m.InstallAddons("app");
    RunEquipment(m);
    EXPECT_EQ(EquipmentValues(m.m_app.m_strProjectFile), daderud_test::ReadParameters());
    EXPECT_EQ(CString(u"C:\\Proj\\"), VisInstanceTestAccess::ProjectPath(m.m_vis));
    EXPECT_EQ("C:\\App\\", m.AddonArguments().at(0));
    EXPECT_EQ(1,
              m.m_log.Count("run \"Daderud 38.0 EquipmentDiagrams\" \"C:\\\\App\\\\\" -> exit 0"));
    EXPECT_EQ(1u, m.RunningVisios().size());
    EXPECT_TRUE(m.m_ui.Boxes().empty());
    // Brought to the front in the launch and once more afterwards.
    const auto window = m.VisioWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(window->maximised);
    EXPECT_EQ(2u, window->updates);
}

// A launch that fails with Visio running still ends with Visio's window in front.
TEST(EquipmentDiagram, TheWindowIsBroughtToTheFrontWhateverTheLaunchAnswered) {
    LaunchMachine m;
    m.SetAddonsPath(u"C:\\App\\bin;");
    m.Set("DADERUD_VISIO_MISSING_ADDON", kEquipmentAddon.ToUtf8());
    m.m_ui.ExpectMessage(u"Could not get add-on: " + kEquipmentAddon, IDOK);
    RunEquipment(m);
    const auto window = m.VisioWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(window->maximised);
    EXPECT_EQ(2u, window->updates);
}

// Cancel in the launch dialog: the values are written already, no Visio starts, and the window
// that is looked for afterwards is not there.
TEST(EquipmentDiagram, CancelInTheLaunchDialogStillWritesTheValues) {
    LaunchMachine m;
    m.SetOptions({{u"m_show_launch", u"TRUE"}});
    m.m_ui.ExpectModal<CDialogLaunch>([&](auto&) {
        EXPECT_EQ(EquipmentValues(m.m_app.m_strProjectFile), daderud_test::ReadParameters());
        return IDCANCEL;
    });
    m.m_ui.ExpectMessage(kNoWindow, IDOK);
    RunEquipment(m);
    EXPECT_EQ(0, m.m_log.Starts());
    EXPECT_TRUE(m.RunningVisios().empty());
}

TEST(EquipmentDiagram, AVisioThatCannotStartIsToldOnceThenTheWindowIsMissed) {
    LaunchMachine m;
    m.Set("DADERUD_VISIO_FAIL_START", "1");
    m.m_ui.ExpectMessage(kNoVisio, IDOK);
    m.m_ui.ExpectMessage(kNoWindow, IDOK);
    RunEquipment(m);
    EXPECT_EQ(4, m.m_log.Starts());
    EXPECT_TRUE(m.RunningVisios().empty());
    EXPECT_EQ(5u, daderud_test::ReadParameters().size());
}

// Without a current project file the value is empty; the launch then cannot open the file and
// the database error reaches the host, after the five values.
TEST(EquipmentDiagram, WithoutAProjectFileTheDatabaseErrorReachesTheHost) {
    LaunchMachine m;
    m.m_app.m_strProjectFile.Empty();
    EXPECT_THROW(RunEquipment(m), CDaoException);
    Values expected = EquipmentValues(u"");
    EXPECT_EQ(expected, daderud_test::ReadParameters());
    EXPECT_EQ(0, m.m_log.Starts());
}

TEST(EquipmentDiagram, AFolderOfOnlyBackslashesIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char16_t* project;
        const char16_t* working;
        const char16_t* home;
    } cases[] = {
        {u"", u"C:\\W", u"C:\\A"},
        {u"C:\\P", u"\\\\", u"C:\\A"},
        {u"C:\\P", u"C:\\W", u"\\"},
    };
    for (const auto& c : cases) {
        LaunchMachine m;
        EXPECT_THROW(m.m_vis.InitEquipmentDiagram(c.project, c.working, u"f", c.home),
                     CInvalidArgException);
        EXPECT_TRUE(daderud_test::ReadParameters().empty());
        EXPECT_EQ(0, m.m_log.Starts());
    }
}

TEST(BlockDiagram, GenerateWritesTheParametersAndRunsTheAddOnWithTheArgument) {
    LaunchMachine m;
    // A process of type 6 opens neither database.
    m.m_vis.InitBlockDiagram(u"C:\\P\\missing-projects.mdb", u"C:\\P\\", kHome, 12, u"Batch", 0, 6,
                             1, u"lang.mdb", u"step.mdb");
    EXPECT_EQ(CString(u"C:\\P\\"), VisInstanceTestAccess::ProjectPath(m.m_vis));
    const auto values = daderud_test::ReadParameters();
    ASSERT_EQ(6u, values.size());
    EXPECT_EQ(CString(u"Process?12"), daderud_test::ReadParameter(u"User.BlockDiagramArg"));
    EXPECT_EQ(1, m.m_log.Count("run \"Daderud 38.0 BlockDiagrams\" \"Process?12\" -> exit 0"));
    EXPECT_EQ("Process?12", m.AddonArguments().at(0));
    EXPECT_TRUE(m.m_ui.Boxes().empty());
}

TEST(BlockDiagram, OpenOpensTheSavedDrawingAndWritesNothing) {
    LaunchMachine m;
    m.WriteDrawing(m.Native("c", "P/Process_12_Block_Diagram.vsd"));
    // Neither database exists: opening either would show a message.
    m.m_vis.InitBlockDiagram(u"C:\\P\\missing-projects.mdb", u"C:\\P\\", kHome, 12, u"Batch", 0, 2,
                             0, u"lang.mdb", u"C:\\P\\missing-step.mdb");
    EXPECT_TRUE(daderud_test::ReadParameters().empty());
    EXPECT_EQ(1, m.m_log.Count("call Documents.Open call \"C:\\\\P\\\\Process_12_Block_Diagram.vsd"
                               "\" -> 0x00000000"));
    EXPECT_EQ(0, m.m_log.Count("call Application.Addons"));
    EXPECT_EQ(0, m.m_log.Count("run "));
    EXPECT_EQ(CString(u"C:\\P\\"), VisInstanceTestAccess::ProjectPath(m.m_vis));
}

TEST(BlockDiagram, AStepThatCannotBeReadStartsNoVisio) {
    LaunchMachine m;
    const CString missing = CString::FromUtf8((m.m_dir / "missing-step.mdb").string());
    m.m_ui.ExpectMessage(u"Failed to open " + missing, IDOK);
    m.m_ui.ExpectMessage(u"Failed to open stepSet: processOrStepID = 4", IDOK);
    m.m_vis.InitBlockDiagram(u"projects.mdb", u"C:\\Q\\", kHome, 4, u"Batch", 0, 3, 1, u"lang.mdb",
                             missing);
    EXPECT_TRUE(daderud_test::ReadParameters().empty());
    EXPECT_EQ(0, m.m_log.Starts());
    EXPECT_EQ(CString(u"C:\\Q\\"), VisInstanceTestAccess::ProjectPath(m.m_vis));
}

}  // namespace
}  // namespace launch_test
