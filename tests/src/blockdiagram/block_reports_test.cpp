// The three report versions of a block-diagram request: found by report number in the projects
// database's ReportOptions, and skipped when that database or table cannot be read.

#include "tests/src/blockdiagram/block_fixture.h"

namespace project_db_test {
namespace {

using daderud_test::ReadParameter;

const CString kEarlier = u"earlier run";
const CString kReportNames[] = {u"User.Streams.Prompt", u"User.Utilities.Prompt",
                                u"User.VaporEmissions.Prompt"};

class BlockReportsTest : public BlockDiagramTest {
protected:
    void SeedReportValues() {
        for (const CString& name : kReportNames) {
            daderud_test::WriteParameter(name, kEarlier);
        }
    }
    std::vector<CString> ReportValues() const {
        std::vector<CString> values;
        for (const CString& name : kReportNames) {
            values.push_back(ReadParameter(name).value_or(u"<none>"));
        }
        return values;
    }
};

// The first record of each report number counts; the report number is the whole criteria, so
// a record of another report with the same version does not stand in for a missing one.
TEST_F(BlockReportsTest, EachReportIsFoundByItsNumber) {
    struct Case {
        const char* what;
        const char16_t* rows;
        std::vector<CString> values;
    };
    const Case cases[] = {
        {"in order", u"(105, 2), (106, 3), (109, 1)", {u"2", u"3", u"1"}},
        {"among others, out of order",
         u"(1, 9), (109, -1), (107, 5), (106, 0), (105, 2147483647)",
         {u"2147483647", u"0", u"-1"}},
        {"a number twice", u"(105, 4), (105, 5), (106, 6), (109, 7), (109, 8)", {u"4", u"6", u"7"}},
        {"only 106", u"(106, 12)", {kEarlier, u"12", kEarlier}},
        {"none of them", u"(104, 1), (110, 1)", {kEarlier, kEarlier, kEarlier}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "Reports-" + std::to_string(&c - cases) + ".mdb";
        const CString projects = daderud_test::MakeSchemaDatabase(
            m_dir / file, "projects", kProjectsPassword,
            u"INSERT INTO [ReportOptions] VALUES " + CString(c.rows) + u";");
        SeedReportValues();
        CBlockDiagram request = Request(projects, m_stepDB);
        CString argument;
        ASSERT_TRUE(request.PrepareGenerate(7, 4, 8, u"P", argument));
        EXPECT_EQ(c.values, ReportValues());
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// Without the projects database or its ReportOptions table the user is told once and the three
// values keep what an earlier run left; everything else is written and the request goes on.
TEST_F(BlockReportsTest, AnUnreadableProjectsDatabaseSkipsTheReportValues) {
    daderud_test::MakeSchemaDatabase(m_dir / "NoTable.mdb", "projects", kProjectsPassword);
    daderud_test::RunScript(m_dir / "NoTable.mdb", u"DROP TABLE [ReportOptions];",
                            kProjectsPassword);
    struct Case {
        const char* what;
        CString path;
        std::optional<CString> password;
        const char16_t* fixedText;  // the message's fixed ending, or null for the set's error
    };
    const Case cases[] = {
        {"missing file", Name("Missing.mdb"), kProjectsPassword,
         u"\n\n     failed to open projects database "},
        {"wrong password", m_projectsDB, kWrongPassword,
         u"\n\n     failed to open projects database "},
        {"no ReportOptions table", Name("NoTable.mdb"), kProjectsPassword, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadModule(c.password);
        daderud_test::DeleteParameters();
        SeedReportValues();
        m_ui.ClearBoxes();
        m_watch.Clear();
        m_ui.ExpectMessage(IDOK);
        CBlockDiagram request = Request(c.path, m_stepDB);
        CString argument;
        EXPECT_TRUE(request.PrepareGenerate(3, 4, 8, u"P", argument));
        m_ui.Verify();
        ASSERT_EQ(1u, m_ui.Boxes().size());
        if (c.fixedText != nullptr) {
            const CString ending = c.fixedText + c.path;
            EXPECT_EQ(ending, m_ui.Boxes()[0].text.Right(ending.GetLength()));
        }
        EXPECT_EQ(std::vector<CString>(3, kEarlier), ReportValues());
        EXPECT_EQ(CString(u"Charge reactor (Base case)"),
                  ReadParameter(u"User.SelectedPage").value_or(u""));
        EXPECT_EQ(CString(u"C:\\P\\ZEDIZU_4.mdb"),
                  ReadParameter(u"User.Database.Prompt").value_or(u""));
        ExpectWaitCursorThroughout();
    }
}

}  // namespace
}  // namespace project_db_test
