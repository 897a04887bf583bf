// The project database recordsets: their class information and columns, the two OpenOn forms
// (open-or-requery, open-once), the callers' queries, and their failures.

#include <functional>
#include <memory>

#include "src/blockdiagram/project_database.h"
#include "src/blockdiagram/report_options.h"
#include "src/blockdiagram/step_set.h"
#include "src/blockdiagram/text_recipe_set.h"
#include "tests/src/blockdiagram/project_db_fixture.h"

namespace project_db_test {
namespace {

using ProjectRecordsetTest = ProjectDatabaseTest;

struct SetKind {
    const char* className;
    std::function<std::unique_ptr<CDaoRecordset>()> make;
    std::function<BOOL(CDaoRecordset&, CDaoDatabase*)> openOn;
    int fields;
    const char16_t* sql;
    const char16_t* dbName;
};

const std::vector<SetKind>& SetKinds() {
    static const std::vector<SetKind> kinds = {
        {"CReportOptions", [] { return std::make_unique<CReportOptions>(); },
         [](CDaoRecordset& s, CDaoDatabase* d) {
             return static_cast<CReportOptions&>(s).OpenOn(d);
         },
         2, u"[ReportOptions]", u"D:\\Release1.2\\Examples\\Examples.prj"},
        {"CStepSet", [] { return std::make_unique<CStepSet>(); },
         [](CDaoRecordset& s, CDaoDatabase* d) { return static_cast<CStepSet&>(s).OpenOn(d); }, 28,
         u"[Step]", u"D:\\temp\\Step.tmp"},
        {"CTextRecipeSet", [] { return std::make_unique<CTextRecipeSet>(); },
         [](CDaoRecordset& s, CDaoDatabase* d) {
             return static_cast<CTextRecipeSet&>(s).OpenOn(d);
         },
         2, u"[TextRecipe]", u"D:\\temp\\Step.tmp"},
    };
    return kinds;
}

TEST_F(ProjectRecordsetTest, EachClassCarriesItsRunTimeClassTableAndFieldCount) {
    for (const SetKind& k : SetKinds()) {
        SCOPED_TRACE(k.className);
        auto set = k.make();
        EXPECT_STREQ(k.className, set->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(RUNTIME_CLASS(CDaoRecordset), set->GetRuntimeClass()->m_pBaseClass);
        EXPECT_EQ(k.fields, set->m_nFields);
        EXPECT_EQ(dbOpenDynaset, set->m_nDefaultType);
        EXPECT_EQ(CString(k.sql), set->GetDefaultSQL());
        EXPECT_EQ(CString(k.dbName), set->GetDefaultDBName());
        EXPECT_EQ(nullptr, set->m_pDatabase);
    }
}

// A database object never opened, or none: 0, no message, the set untouched.
TEST_F(ProjectRecordsetTest, OpenOnWithoutAnOpenDatabaseAnswers0Silently) {
    for (const SetKind& k : SetKinds()) {
        SCOPED_TRACE(k.className);
        auto set = k.make();
        CDaoDatabase never;
        EXPECT_EQ(FALSE, k.openOn(*set, &never));
        EXPECT_EQ(FALSE, k.openOn(*set, nullptr));
        EXPECT_FALSE(set->IsOpen());
        EXPECT_EQ(nullptr, set->m_pDatabase);
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// A set over a table the database does not have (a layout database has none of the three):
// the DAO description in an OK box, and 0.
TEST_F(ProjectRecordsetTest, AnOpenThatFailsShowsTheDescription) {
    const CString path = daderud_test::MakeSchemaDatabase(m_dir / "Plant.VDB", "layout");
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(path, &db));
    for (const SetKind& k : SetKinds()) {
        SCOPED_TRACE(k.className);
        auto set = k.make();
        m_ui.ClearBoxes();
        m_ui.ExpectMessage(IDOK);
        EXPECT_EQ(FALSE, k.openOn(*set, &db));
        EXPECT_FALSE(set->IsOpen());
        EXPECT_EQ(DAO_ERR_TABLE_NOT_FOUND, LastErrorCode());
        ASSERT_EQ(1u, m_ui.Boxes().size());
        EXPECT_EQ(UINT(MB_OK), m_ui.Boxes()[0].type);
        EXPECT_EQ(LastError(), m_ui.Boxes()[0].text);
    }
}

TEST_F(ProjectRecordsetTest, TheStepSetReadsAllTwentyEightColumns) {
    const CString path = MakeStep(
        u"INSERT INTO [Step] VALUES (11, 'Reaction', 'V2', 'desc', -5, 6, 7, 1.5, 'doc.vsd', 10, "
        u"11, 12, 13, 0.25, 0.5, 0.75, 1.25, 1000.5, -1, 2.5, 3.5, 4.5, 5.5, 'A + B', 6.5, 7.5, "
        u"8.5, 0.95);");
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(path, &db));
    CStepSet s;
    ASSERT_EQ(TRUE, s.OpenOn(&db));
    EXPECT_EQ(11, s.m_StepID);
    EXPECT_EQ(CString(u"Reaction"), s.m_StepName);
    EXPECT_EQ(CString(u"V2"), s.m_StepVersionName);
    EXPECT_EQ(CString(u"desc"), s.m_Description);
    EXPECT_EQ(-5, s.m_KeyInputIntermediateID);
    EXPECT_EQ(6, s.m_KeyOutputIntermediateID);
    EXPECT_EQ(7, s.m_PlantID);
    EXPECT_EQ(1.5, s.m_ProductFactor);
    EXPECT_EQ(CString(u"doc.vsd"), s.m_VisioDocument);
    EXPECT_EQ(10, s.m_InputIntermediate2ID);
    EXPECT_EQ(11, s.m_InputIntermediate3ID);
    EXPECT_EQ(12, s.m_OutputIntermediate2ID);
    EXPECT_EQ(13, s.m_OutputIntermediate3ID);
    EXPECT_EQ(0.25, s.m_II2ProductFactor);
    EXPECT_EQ(0.5, s.m_II3Productfactor);
    EXPECT_EQ(0.75, s.m_OI2ProductFactor);
    EXPECT_EQ(1.25, s.m_OI3Productfactor);
    EXPECT_EQ(1000.5, s.m_BatchSize);
    EXPECT_EQ(TRUE, s.m_CleaningFlag);
    EXPECT_EQ(2.5, s.m_ReadDataTime);
    EXPECT_EQ(3.5, s.m_SimulationTime);
    EXPECT_EQ(4.5, s.m_PotentialBatchSize);
    EXPECT_EQ(5.5, s.m_ScaleFactor);
    EXPECT_EQ(CString(u"A + B"), s.m_ReactionText);
    EXPECT_EQ(6.5, s.m_AverageBatchTime);
    EXPECT_EQ(7.5, s.m_AverageCycleTime);
    EXPECT_EQ(8.5, s.m_CampaignTime);
    EXPECT_EQ(0.95, s.m_ProductYield);
}

// The open-or-requery form: a row another user added between two OpenOn calls is seen.
TEST_F(ProjectRecordsetTest, ASecondOpenOnRequeriesReportOptionsAndTextRecipes) {
    const CString projects =
        daderud_test::MakeSchemaDatabase(m_dir / "Projects.mdb", "projects", kProjectsPassword);
    const CString step = MakeStep();
    LoadModule(kProjectsPassword);
    CDaoDatabase pdb;
    ASSERT_TRUE(OpenProjectsDatabase(projects, &pdb));
    CDaoDatabase sdb;
    ASSERT_TRUE(OpenDatabase(step, &sdb));

    CReportOptions report;
    ASSERT_EQ(TRUE, report.OpenOn(&pdb));
    EXPECT_TRUE(report.IsEOF());
    CTextRecipeSet recipe;
    recipe.m_strFilter = u"Type = 'Unit Procedure' AND ID = 4";
    ASSERT_EQ(TRUE, recipe.OpenOn(&sdb));
    EXPECT_TRUE(recipe.IsEOF());

    daderud_test::RunScript(m_dir / "Projects.mdb", u"INSERT INTO [ReportOptions] VALUES (105, 9);",
                            kProjectsPassword);
    daderud_test::RunScript(
        m_dir / "Step.tmp",
        u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 4, 'UP 4', 'Mix');");

    ASSERT_EQ(TRUE, report.OpenOn(&pdb));
    ASSERT_FALSE(report.IsEOF());
    EXPECT_EQ(105, report.m_ReportID);
    EXPECT_EQ(9, report.m_VersionID);
    ASSERT_EQ(TRUE, recipe.OpenOn(&sdb));
    ASSERT_FALSE(recipe.IsEOF());
    EXPECT_EQ(CString(u"UP 4"), recipe.m_Label);
    EXPECT_EQ(CString(u"Mix"), recipe.m_UnitProcedureName);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// The open-once form: a second OpenOn on the same database answers 1 and does not requery, so
// a row added in between is not seen, and no database operation runs at all.
TEST_F(ProjectRecordsetTest, ASecondOpenOnLeavesTheStepSetAsItWas) {
    const CString step = MakeStep();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(step, &db));
    CStepSet set;
    ASSERT_EQ(TRUE, set.OpenOn(&db));
    EXPECT_TRUE(set.IsEOF());
    daderud_test::RunScript(m_dir / "Step.tmp",
                            u"INSERT INTO [Step] ([StepID], [StepName]) VALUES (1, 'added');");
    DaoFaultInjection::FailAt(1);
    EXPECT_EQ(TRUE, set.OpenOn(&db));
    EXPECT_TRUE(DaoFaultInjection::IsArmed());
    DaoFaultInjection::Disarm();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.m_StepName.IsEmpty());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// The open-once form given no database names no other one: the open set stays open on its
// database with its rows, and the answer is 1. A database object that is not open is another
// database: the set is closed and the answer is 0.
TEST_F(ProjectRecordsetTest, TheStepSetGivenNoDatabaseStaysOpen) {
    const CString step = MakeStep(u"INSERT INTO [Step] ([StepName]) VALUES ('kept');");
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(step, &db));
    CStepSet set;
    ASSERT_EQ(TRUE, set.OpenOn(&db));
    EXPECT_EQ(TRUE, set.OpenOn(nullptr));
    EXPECT_TRUE(set.IsOpen());
    EXPECT_EQ(&db, set.m_pDatabase);
    EXPECT_EQ(CString(u"kept"), set.m_StepName);

    CDaoDatabase never;
    EXPECT_EQ(FALSE, set.OpenOn(&never));
    EXPECT_FALSE(set.IsOpen());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// Open-once still means once per database: handed another database, the step set opens on it
// rather than answering 1 with the rows of the first.
TEST_F(ProjectRecordsetTest, TheStepSetMovesToAnotherDatabase) {
    const CString first = MakeStep(u"INSERT INTO [Step] ([StepName]) VALUES ('first');", "A.tmp");
    const CString second = MakeStep(u"INSERT INTO [Step] ([StepName]) VALUES ('second');", "B.tmp");
    CDaoDatabase a;
    ASSERT_TRUE(OpenDatabase(first, &a));
    CDaoDatabase b;
    ASSERT_TRUE(OpenDatabase(second, &b));
    CStepSet set;
    ASSERT_EQ(TRUE, set.OpenOn(&a));
    EXPECT_EQ(CString(u"first"), set.m_StepName);
    ASSERT_EQ(TRUE, set.OpenOn(&b));
    EXPECT_EQ(&b, set.m_pDatabase);
    EXPECT_EQ(CString(u"second"), set.m_StepName);
}

TEST_F(ProjectRecordsetTest, ARequeryThatFailsShowsTheDescription) {
    const CString step = MakeStep();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(step, &db));
    CTextRecipeSet set;
    ASSERT_EQ(TRUE, set.OpenOn(&db));
    m_ui.ExpectMessage(u"Simulated failure of database operation 1.", IDOK);
    ScopedDaoFault fault(1);
    EXPECT_EQ(FALSE, set.OpenOn(&db));
}

TEST_F(ProjectRecordsetTest, ATextRecipeFilterSelectsByTypeAndId) {
    const CString step = MakeStep(
        u"INSERT INTO [TextRecipe] VALUES ('Operation', 5, 'op five', 'not it');"
        u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 5, 'UP five', 'Dissolve');"
        u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 6, 'UP six', 'Filter');");
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(step, &db));
    CTextRecipeSet found;
    found.m_strFilter.Format(u"Type = 'Unit Procedure' AND ID = %d", 5);
    ASSERT_EQ(TRUE, found.OpenOn(&db));
    EXPECT_EQ(CString(u"UP five"), found.m_Label);
    EXPECT_EQ(CString(u"Dissolve"), found.m_UnitProcedureName);
    found.MoveNext();
    EXPECT_TRUE(found.IsEOF());

    CTextRecipeSet none;
    none.m_strFilter.Format(u"Type = 'Unit Procedure' AND ID = %d", 7);
    ASSERT_EQ(TRUE, none.OpenOn(&db));
    EXPECT_TRUE(none.IsEOF());
    EXPECT_TRUE(none.IsBOF());
    EXPECT_TRUE(none.m_Label.IsEmpty());
    EXPECT_TRUE(none.m_UnitProcedureName.IsEmpty());
}

TEST_F(ProjectRecordsetTest, ReportOptionsAreFoundByReportId) {
    const CString path = MakeProjects();
    LoadModule(kProjectsPassword);
    CDaoDatabase db;
    ASSERT_TRUE(OpenProjectsDatabase(path, &db));
    CReportOptions set;
    ASSERT_EQ(TRUE, set.OpenOn(&db));
    const std::pair<int, long> expected[] = {{109, 1}, {105, 2}, {106, 3}};
    for (const auto& [report, version] : expected) {
        CString criteria;
        criteria.Format(u"ReportID = %d", report);
        ASSERT_TRUE(set.FindFirst(criteria));
        EXPECT_EQ(report, set.m_ReportID);
        EXPECT_EQ(version, set.m_VersionID);
    }
    EXPECT_FALSE(set.FindFirst(u"ReportID = 107"));
}

// A step database whose header is sound and whose table pages are not: the database opens, and
// the set's open shows the engine's text and answers 0.
TEST_F(ProjectRecordsetTest, DamagedTablePagesFailTheSetsOpenWithAMessage) {
    CString fill;
    for (int i = 0; i < 500; ++i) {
        fill.AppendFormat(
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', %d, 'label %d', "
            u"'a unit procedure name to fill the pages %d');",
            i, i, i);
    }
    MakeStep(fill);
    std::string bytes = daderud_test::ReadFileBytes(m_dir / "Step.tmp");
    ASSERT_GT(bytes.size(), 8u * 4096u);
    for (std::size_t i = 4096; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131) & 0xFF);
    }
    daderud_test::WriteFileBytes(m_dir / "Step.tmp", bytes);
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(Name("Step.tmp"), &db));
    m_ui.ExpectMessage(IDOK);
    CTextRecipeSet set;
    EXPECT_EQ(FALSE, set.OpenOn(&db));
    ASSERT_EQ(1u, m_ui.Boxes().size());
    EXPECT_EQ(DAO_ERR_DAMAGED, LastErrorCode());
    EXPECT_EQ(LastError(), m_ui.Boxes()[0].text);
}

}  // namespace
}  // namespace project_db_test
