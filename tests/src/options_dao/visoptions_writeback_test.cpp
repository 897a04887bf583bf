// Writing the map back into the VisOptions table: one row per entry in ascending key order, and
// all or nothing: a failure at any operation leaves exactly the rows that were there.

#include <algorithm>
#include <filesystem>

#include "src/options/visoptions_table.h"
#include "tests/src/options_dao/visoptions_fixture.h"

namespace options_dao_test {
namespace {

using WriteBackVisOptionsTest = VisOptionsTest;

TEST_F(WriteBackVisOptionsTest, AnEmptyTableGetsTheOptionRowsInAscendingKeyOrder) {
    MakeLayout({});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    ASSERT_TRUE(LoadVisOptions(db, map));
    StoreDefaults(map);
    ASSERT_TRUE(WriteBackVisOptions(db, map));
    db.Close();
    const Rows rows = TableRows();
    ASSERT_EQ(119u, rows.size());
    EXPECT_EQ(Entries(map), rows);
    EXPECT_EQ((std::pair<std::string, std::string>("m_advanced_layout", "TRUE")), rows.front());
    EXPECT_EQ("m_use_saved", rows.back().first);
    EXPECT_EQ("0.250000", rows[std::find_if(rows.begin(), rows.end(),
                                            [](const auto& r) { return r.first == "m_alg_ll"; }) -
                               rows.begin()]
                              .second);
}

// Duplicates collapse into one row with the later value; a key that is no option survives with
// its value; option keys get the stored values.
TEST_F(WriteBackVisOptionsTest, ALoadAndWriteBackKeepsForeignKeysAndCollapsesDuplicates) {
    MakeLayout({{u"m_show_dialog", u"FALSE"},
                {u"MyNote", u"it's mine"},
                {u"m_show_dialog", u"TRUE"},
                {u"m_max_shapes", u"12"}});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    ASSERT_TRUE(LoadVisOptions(db, map));
    ASSERT_TRUE(WriteBackVisOptions(db, map));
    db.Close();
    EXPECT_EQ((Rows{{"MyNote", "it's mine"}, {"m_max_shapes", "12"}, {"m_show_dialog", "TRUE"}}),
              TableRows());
}

TEST_F(WriteBackVisOptionsTest, AMissingTableWritesNothingAndAnswersFalse) {
    daderud_test::MakeSchemaDatabase(m_dir / "NoOptions.VDB", "step");
    CDaoDatabase db;
    db.Open(Name("NoOptions.VDB"));
    StringHash map;
    StoreDefaults(map);
    EXPECT_FALSE(WriteBackVisOptions(db, map));
    EXPECT_EQ(0, db.GetTransactionDepth());
    db.Close();
    EXPECT_TRUE(daderud_test::RawQuery(m_dir / "NoOptions.VDB",
                                       "SELECT name FROM sqlite_master WHERE name = 'VisOptions'")
                    .empty());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// A real failure, not an injected one: the database was opened read only, so the first delete
// fails; the error reaches the caller and nothing changed.
TEST_F(WriteBackVisOptionsTest, AReadOnlyDatabaseRaisesAndKeepsItsRows) {
    MakeLayout({{u"a", u"1"}, {u"b", u"2"}});
    CDaoDatabase db;
    db.Open(Name(), FALSE, TRUE);
    StringHash map;
    StoreDefaults(map);
    try {
        WriteBackVisOptions(db, map);
        ADD_FAILURE() << "no CDaoException";
    } catch (CDaoException& e) {
        EXPECT_EQ(DAO_ERR_READ_ONLY, e.m_pErrorInfo->m_lErrorCode);
    }
    EXPECT_EQ(0, db.GetTransactionDepth());
    db.Close();
    EXPECT_EQ((Rows{{"a", "1"}, {"b", "2"}}), TableRows());
}

// The mended write-back under fault injection: the N-th database operation of the write-back
// fails, for every N from 1 to one past the number a clean write-back makes. Each failing run
// leaves exactly the old rows and reaches the caller as CDaoException (or, when the failure
// hits the set's own open, as the answer false); the run past the end writes the new rows.
TEST_F(WriteBackVisOptionsTest, AFailureAtAnyOperationLeavesExactlyTheOldRows) {
    MakeLayout({{u"m_show_dialog", u"FALSE"},
                {u"MyNote", u"keep"},
                {u"m_show_dialog", u"TRUE"},
                {u"zz", u"last"}});
    const Rows oldRows = TableRows();
    const std::filesystem::path file = m_dir / "Plant.VDB";
    const std::string oldBytes = daderud_test::ReadFileBytes(file);

    StringHash map;
    {
        CDaoDatabase db;
        db.Open(Name());
        ASSERT_TRUE(LoadVisOptions(db, map));
    }
    StoreDefaults(map);
    const Rows newRows = Entries(map);
    ASSERT_EQ(121u, newRows.size());  // the 119 options, MyNote and zz

    // A clean write-back, counted.
    long operations = 0;
    {
        CDaoDatabase db;
        db.Open(Name());
        DaoFaultInjection::ResetCounts();
        ASSERT_TRUE(WriteBackVisOptions(db, map));
        operations = DaoFaultInjection::OperationCount();
    }
    ASSERT_EQ(newRows, TableRows());
    // The set's open, a delete and a move per old row, an add and an update per new row, the
    // transaction's begin and commit.
    ASSERT_GE(operations, 1 + 2 * 4 + 2 * 121 + 2);

    int notOpened = 0;
    for (long n = 1; n <= operations + 1; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        daderud_test::WriteFileBytes(file, oldBytes);
        bool raised = false;
        bool written = false;
        {
            CDaoDatabase db;
            db.Open(Name());
            DaoFaultInjection::FailAt(n);
            try {
                written = WriteBackVisOptions(db, map);
            } catch (CDaoException& e) {
                raised = true;
                EXPECT_EQ(DAO_ERR_SIMULATED_FAILURE, e.m_pErrorInfo->m_lErrorCode);
            }
            DaoFaultInjection::Disarm();
            EXPECT_EQ(0, db.GetTransactionDepth());
            EXPECT_EQ(0, DaoOpenRecordsetCount());
        }
        if (n <= operations) {
            EXPECT_FALSE(written);
            if (!raised) {
                ++notOpened;
            }
            EXPECT_EQ(oldRows, TableRows());
        } else {
            EXPECT_FALSE(raised);
            EXPECT_TRUE(written);
            EXPECT_EQ(newRows, TableRows());
        }
    }
    // Only the failure of the set's own open is answered without an exception.
    EXPECT_EQ(1, notOpened);
}

}  // namespace
}  // namespace options_dao_test
