// ExecuteSQL and ExecuteSQLCount: the statement runs and counts its records, a failure turns
// into FALSE or -1 (with the description in a box only when asked), the database stays usable.

#include "src/paths/sql.h"

#include <gtest/gtest.h>

#include "platform/afx/settings.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace {

class ExecuteSqlTest : public ::testing::Test {
protected:
    ExecuteSqlTest() {
        SetDaoErrorObserver([this](const CDaoErrorInfo& info) { m_errors.push_back(info); });
        m_db.Open(daderud_test::MakeSchemaDatabase(
            m_dir / "Step.tmp", "step", CString(),
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 1, 'a', 'x');"
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', 2, 'b', 'y');"
            u"INSERT INTO [TextRecipe] VALUES ('Operation', 3, 'c', 'z');"));
    }
    ~ExecuteSqlTest() override { SetDaoErrorObserver(nullptr); }

    std::size_t Rows() const {
        return daderud_test::RawQuery(m_dir / "Step.tmp", "SELECT * FROM TextRecipe").size();
    }

    daderud_test::TempDir m_dir;
    daderud_test::TestUi m_ui;
    ScopedSetting m_noWait{"DADERUD_DAO_LOCK_TIMEOUT_MS", "0"};
    std::vector<CDaoErrorInfo> m_errors;
    CDaoDatabase m_db;
};

TEST_F(ExecuteSqlTest, CountsTheRecordsAStatementAffected) {
    struct Case {
        const char16_t* sql;
        long affected;
    };
    const Case cases[] = {
        {u"UPDATE [TextRecipe] SET [Label] = 'u' WHERE [Type] = 'Unit Procedure'", 2},
        {u"DELETE FROM [TextRecipe] WHERE [ID] = 99", 0},
        {u"INSERT INTO [TextRecipe] ([Type], [ID]) VALUES ('Operation', 4)", 1},
        {u"DELETE FROM [TextRecipe]", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.sql).ToUtf8());
        EXPECT_EQ(c.affected, ExecuteSQLCount(&m_db, c.sql, TRUE));
    }
    EXPECT_EQ(0u, Rows());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ExecuteSqlTest, ExecuteSqlAnswersTrueWhenTheStatementRan) {
    EXPECT_EQ(TRUE, ExecuteSQL(&m_db, u"DELETE FROM [TextRecipe] WHERE [ID] = 1", TRUE));
    EXPECT_EQ(TRUE, ExecuteSQL(&m_db, u"DELETE FROM [TextRecipe] WHERE [ID] = 1", TRUE));
    EXPECT_EQ(2u, Rows());
}

// Failing statements of several kinds: with showErrors 0 nothing is shown, with 1 the DAO
// description is; both answer the failure and leave the database open and usable.
TEST_F(ExecuteSqlTest, AFailingStatementAnswersTheFailure) {
    const char16_t* const failing[] = {
        u"DELETE FROM [NoSuchTable]",
        u"UPDATE [TextRecipe] SET [NoSuchColumn] = 1",
        u"DELETE FORM [TextRecipe]",
        u"SELECT * FROM [TextRecipe]",
        u"DELETE FROM [TextRecipe]; DELETE FROM [Step]",
    };
    for (const char16_t* sql : failing) {
        SCOPED_TRACE(CString(sql).ToUtf8());
        EXPECT_EQ(-1, ExecuteSQLCount(&m_db, sql, FALSE));
        EXPECT_EQ(FALSE, ExecuteSQL(&m_db, sql, FALSE));
        EXPECT_TRUE(m_ui.Boxes().empty());

        m_ui.ExpectMessage(IDOK);
        EXPECT_EQ(-1, ExecuteSQLCount(&m_db, sql, TRUE));
        m_ui.ExpectMessage(IDOK);
        EXPECT_EQ(FALSE, ExecuteSQL(&m_db, sql, TRUE));
        ASSERT_EQ(2u, m_ui.Boxes().size());
        for (const auto& box : m_ui.Boxes()) {
            EXPECT_EQ(UINT(MB_OK), box.type);
            EXPECT_EQ(m_errors.back().m_strDescription, box.text);
        }
        m_ui.ClearBoxes();
        EXPECT_TRUE(m_db.IsOpen());
        EXPECT_EQ(3u, Rows());
    }
    EXPECT_EQ(1, ExecuteSQLCount(&m_db, u"DELETE FROM [TextRecipe] WHERE [ID] = 3", FALSE));
}

TEST_F(ExecuteSqlTest, ADatabaseThatIsNotOpenIsADatabaseError) {
    CDaoDatabase closed;
    m_ui.ExpectMessage(IDOK);
    EXPECT_EQ(-1, ExecuteSQLCount(&closed, u"DELETE FROM [TextRecipe]", TRUE));
    EXPECT_EQ(DAO_ERR_OBJECT_INVALID, m_errors.back().m_lErrorCode);
    EXPECT_EQ(FALSE, ExecuteSQL(nullptr, u"DELETE FROM [TextRecipe]", FALSE));
    EXPECT_EQ(3u, Rows());
}

}  // namespace
