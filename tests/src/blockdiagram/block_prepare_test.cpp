// Preparing a block-diagram request: the add-on argument, the page caption, the saved drawing
// names, and the registry parameters of every diagram type, read back from the registry.

#include "tests/src/blockdiagram/block_fixture.h"

namespace project_db_test {
namespace {

using daderud_test::ReadParameter;
using daderud_test::ReadParameters;

struct GenerateCase {
    const char* what;
    int type;
    long id;
    long unitProcedureId;
    const char16_t* argument;
    // Empty for a process; the subject database is then the projects database.
    const char16_t* caption;
    bool process;
    bool copyOpLib;
    bool allValues;  // false: the five values after the argument and no more
};

const GenerateCase kGenerateCases[] = {
    {"process, type 2", 2, 12, 8, u"Process?12", u"", true, false, true},
    {"process, type 6", 6, 12, 8, u"Process?12", u"", true, true, false},
    {"step from Step, type 3", 3, 4, 8, u"Step?4", u"Charge reactor (Base case)", false, true,
     true},
    {"step from Step, type 7", 7, 4, 8, u"Step?4", u"Charge reactor (Base case)", false, true,
     true},
    {"step from TextRecipe, type 5", 5, 4, 8, u"Step?4", u"UP-1 Reaction", false, true, false},
    {"step from TextRecipe, type 1", 1, 4, 8, u"Step?4", u"UP-1 Reaction", false, true, true},
    {"step from TextRecipe, type 0", 0, 4, 8, u"Step?4", u"UP-1 Reaction", false, true, true},
    {"step from TextRecipe, type -2", -2, 4, 8, u"Step?4", u"UP-1 Reaction", false, true, true},
    {"negative identifiers", 1, -1, -3, u"Step?-1", u"UP-3 Negative", false, true, true},
    {"negative step, type 3", 3, -7, -3, u"Step?-7", u"Charge reactor (Base case)", false, true,
     true},
    {"no unit procedure of that id", 1, 4, 77, u"Step?4", u" ", false, true, true},
    {"negative process", 2, -12, 0, u"Process?-12", u"", true, false, true},
};

// The values each case must leave in a fresh key, in the order they were written.
Values ExpectedValues(const GenerateCase& c, const CString& projectsDB, const CString& stepDB) {
    Values v = {
        {u"User.BlockDiagramArg", c.argument},
        {u"User.CopyOpLibTable", c.copyOpLib ? u"true" : u"false"},
        {u"User.ProjectPath", u"C:\\P\\"},
        {u"User.Database", c.process ? projectsDB : stepDB},
        {u"User.ProcessName", u"Pr\u00f6cess \u6c34"},
        {u"User.LanguageDB", u"C:\\Prog\\language\\English.mdb"},
    };
    if (!c.allValues) {
        return v;
    }
    CString stepName;
    if (!c.process) {
        stepName.Format(u"C:\\P\\ZEDIZU_%d.mdb", c.id);
    }
    v.insert(v.end(), {
                          {u"User.DaderudPath", u"C:\\Prog\\"},
                          {u"User.SelectedPage", c.caption},
                          {u"User.Database.Prompt", stepName},
                          {u"User.Streams.Prompt", u"2"},
                          {u"User.Utilities.Prompt", u"3"},
                          {u"User.VaporEmissions.Prompt", u"1"},
                      });
    return v;
}

TEST_F(BlockDiagramTest, GenerateWritesTheValuesOfEachDiagramTypeInOrder) {
    for (const GenerateCase& c : kGenerateCases) {
        SCOPED_TRACE(c.what);
        daderud_test::DeleteParameters();
        m_watch.Clear();
        CBlockDiagram request = Request();
        CString argument = u"left over";
        EXPECT_TRUE(request.PrepareGenerate(c.type, c.id, c.unitProcedureId, u"Pr\u00f6cess \u6c34",
                                            argument));
        EXPECT_EQ(CString(c.argument), argument);
        EXPECT_EQ(ExpectedValues(c, m_projectsDB, m_stepDB), ReadParameters());
        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_FALSE(m_watch.AtRegistryChanges().empty());
        ExpectWaitCursorThroughout();
        EXPECT_EQ(0, CWaitCursor::GetActiveCount());
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
    }
}

// A process never opens the step database: a step database that does not exist shows nothing.
TEST_F(BlockDiagramTest, AProcessDoesNotOpenTheStepDatabase) {
    for (int type : {2, 6}) {
        SCOPED_TRACE(type);
        CBlockDiagram request = Request(m_projectsDB, Name("Missing-step.mdb"));
        CString argument;
        EXPECT_TRUE(request.PrepareGenerate(type, 12, 0, u"P", argument));
        EXPECT_EQ(CString(u"Process?12"), argument);
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// Values a run does not write keep what an earlier run left.
TEST_F(BlockDiagramTest, ValuesNotWrittenKeepWhatAnEarlierRunLeft) {
    struct Case {
        const char* what;
        int type;
        const char16_t* removeReports;  // statement run on the projects database first
        std::set<CString> untouched;
    };
    const std::set<CString> afterFive = {u"User.DaderudPath",      u"User.SelectedPage",
                                         u"User.Database.Prompt",  u"User.Streams.Prompt",
                                         u"User.Utilities.Prompt", u"User.VaporEmissions.Prompt"};
    const Case cases[] = {
        {"type 6", 6, nullptr, afterFive},
        {"type 5", 5, nullptr, afterFive},
        {"every report present", 3, nullptr, {}},
        {"report 106 missing",
         3,
         u"DELETE FROM [ReportOptions] WHERE [ReportID] = 106;",
         {u"User.Utilities.Prompt"}},
        {"reports 105 and 109 missing",
         2,
         u"DELETE FROM [ReportOptions] WHERE [ReportID] IN (105, 109);",
         {u"User.Streams.Prompt", u"User.VaporEmissions.Prompt"}},
        {"no report at all",
         1,
         u"DELETE FROM [ReportOptions];",
         {u"User.Streams.Prompt", u"User.Utilities.Prompt", u"User.VaporEmissions.Prompt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_projectsDB = MakeProjects(std::string("Projects-") + std::to_string(&c - cases) + ".mdb");
        if (c.removeReports != nullptr) {
            daderud_test::RunScript(m_dir / ("Projects-" + std::to_string(&c - cases) + ".mdb"),
                                    c.removeReports, kProjectsPassword);
        }
        daderud_test::DeleteParameters();
        for (const CString& name : BlockValueNames()) {
            daderud_test::WriteParameter(name, u"earlier run");
        }
        CBlockDiagram request = Request();
        CString argument;
        ASSERT_TRUE(request.PrepareGenerate(c.type, 4, 8, u"P", argument));
        for (const CString& name : BlockValueNames()) {
            const auto value = ReadParameter(name);
            ASSERT_TRUE(value.has_value()) << name.ToUtf8();
            EXPECT_EQ(c.untouched.count(name) == 1, *value == u"earlier run") << name.ToUtf8();
        }
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(BlockDiagramTest, CaptionsAreCutToThirtyCharacters) {
    const CString forty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    const CString smile = u"\U0001F600";  // two UTF-16 units
    struct Case {
        const char* what;
        int type;
        CString first;   // StepName or Label
        CString second;  // StepVersionName or UnitProcedureName
        CString caption;
    };
    const Case cases[] = {
        {"step name of 40 characters", 3, forty, u"v1", forty.Left(30)},
        {"step, exactly 30", 7, forty.Left(25), u"v1", forty.Left(25) + u" (v1)"},
        {"step, version cut", 3, forty.Left(20), u"Version 2", forty.Left(20) + u" (Version "},
        {"unit procedure, 31", 1, forty.Left(15), forty.Left(15),
         forty.Left(15) + u" " + forty.Left(14)},
        {"unit procedure, 30", 4, forty.Left(14), forty.Left(15),
         forty.Left(14) + u" " + forty.Left(15)},
        {"a pair of units across the cut", 1, forty.Left(28), smile + u"x", forty.Left(28) + u" "},
        {"a pair of units before the cut", 1, forty.Left(27), smile + u"x",
         forty.Left(27) + u" " + smile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "Step-" + std::to_string(&c - cases) + ".mdb";
        const CString fill =
            u"INSERT INTO [Step] ([StepName], [StepVersionName]) VALUES (" +
            daderud_test::SqlText(c.first) + u", " + daderud_test::SqlText(c.second) +
            u");INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 8, " +
            daderud_test::SqlText(c.first) + u", " + daderud_test::SqlText(c.second) + u");";
        CBlockDiagram request = Request(m_projectsDB, MakeStep(fill, file));
        CString argument;
        ASSERT_TRUE(request.PrepareGenerate(c.type, 4, 8, u"P", argument));
        EXPECT_EQ(c.caption, ReadParameter(u"User.SelectedPage").value_or(u"<none>"));
        EXPECT_LE(ReadParameter(u"User.SelectedPage").value_or(u"").GetLength(), 30);
    }
}

// A step database that cannot be read: for the Step table both messages, false, no value
// written; for the TextRecipe table the first message and an empty caption.
TEST_F(BlockDiagramTest, AMissingStepDatabaseIsReported) {
    struct Case {
        const char* what;
        int type;
        long id;
        bool prepared;
    };
    const Case cases[] = {
        {"type 3", 3, 4, false},
        {"type 7, negative id", 7, -1, false},
        {"type 1", 1, 4, true},
        {"type 5", 5, 4, true},
    };
    const CString missing = Name("No-such-step.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        daderud_test::DeleteParameters();
        m_ui.ClearBoxes();
        m_watch.Clear();
        m_ui.ExpectMessage(u"Failed to open " + missing, IDOK);
        CString which;
        which.Format(u"processOrStepID = %d", c.id);
        if (!c.prepared) {
            m_ui.ExpectMessage(u"Failed to open stepSet: " + which, IDOK);
        }
        CBlockDiagram request = Request(m_projectsDB, missing);
        CString argument;
        EXPECT_EQ(c.prepared, request.PrepareGenerate(c.type, c.id, 8, u"P", argument));
        CString expectedArgument;
        expectedArgument.Format(u"Step?%d", c.id);
        EXPECT_EQ(expectedArgument, argument);
        m_ui.Verify();
        if (c.prepared) {
            EXPECT_EQ(CString(u" "), ReadParameter(u"User.SelectedPage").value_or(u" "));
            EXPECT_EQ(expectedArgument, ReadParameter(u"User.BlockDiagramArg").value_or(u""));
        } else {
            EXPECT_TRUE(ReadParameters().empty());
            EXPECT_TRUE(m_watch.AtRegistryChanges().empty());
        }
        EXPECT_EQ(size_t(c.prepared ? 1 : 2), m_watch.AtMessageBoxes().size());
        ExpectWaitCursorThroughout();
    }
}

// A step database without a Step table: the set's own error, then the stepSet message.
TEST_F(BlockDiagramTest, AStepDatabaseWithoutItsStepTableIsReported) {
    daderud_test::RunScript(m_dir / "Step.tmp", u"DROP TABLE [Step];");
    m_ui.ExpectMessage(IDOK);
    m_ui.ExpectMessage(u"Failed to open stepSet: processOrStepID = 4", IDOK);
    CBlockDiagram request = Request();
    CString argument;
    EXPECT_FALSE(request.PrepareGenerate(3, 4, 8, u"P", argument));
    EXPECT_EQ(CString(u"Step?4"), argument);
    EXPECT_TRUE(ReadParameters().empty());
    ASSERT_EQ(2u, m_ui.Boxes().size());
    EXPECT_NE(-1, m_ui.Boxes()[0].text.Find(u"Step")) << m_ui.Boxes()[0].text.ToUtf8();
    ExpectWaitCursorThroughout();
}

// Opening a saved drawing builds its name and touches nothing: no database (both paths name
// missing files, which would show a message if opened) and no registry value.
TEST_F(BlockDiagramTest, OpenBuildsTheSavedDrawingName) {
    struct Case {
        int type;
        long id;
        const char16_t* folder;
        const char16_t* path;
    };
    const Case cases[] = {
        {2, 12, u"C:\\P\\", u"C:\\P\\Process_12_Block_Diagram.vsd"},
        {6, 12, u"C:\\P\\", u"C:\\P\\Process_12_Block_Diagram.vsd"},
        {3, 4, u"C:\\P\\", u"C:\\P\\Step_4_Block_Diagram.vsd"},
        {7, 4, u"C:\\P\\", u"C:\\P\\Step_4_Block_Diagram.vsd"},
        {1, -1, u"C:\\P\\", u"C:\\P\\Step_-1_Block_Diagram.vsd"},
        {5, 0, u"C:\\P\\", u"C:\\P\\Step_0_Block_Diagram.vsd"},
        {2, 12, u"C:\\P", u"C:\\PProcess_12_Block_Diagram.vsd"},
        {3, 4, u"", u"Step_4_Block_Diagram.vsd"},
    };
    const int writesBefore = m_registry.WriteCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        CBlockDiagram request;
        request.SetPaths(Name("Missing-projects.mdb"), c.folder, kHomePath,
                         Name("Missing-step.mdb"), kLanguageDB);
        CString path = u"left over";
        request.PrepareOpen(c.type, c.id, path);
        EXPECT_EQ(CString(c.path), path);
        EXPECT_EQ(0, CWaitCursor::GetActiveCount());
    }
    EXPECT_EQ(writesBefore, m_registry.WriteCount());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

}  // namespace
}  // namespace project_db_test
