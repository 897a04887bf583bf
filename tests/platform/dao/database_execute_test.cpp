// CDaoDatabase changing data: transactions, statements run with Execute, query definitions,
// and True and False in statements.

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

// Drives changes through CDaoDatabase and CDaoQueryDef and checks them from two sides: the counts
// and error codes the layer reports, and the keys RawKeys reads from the file without the layer.
// Each test makes its own database from a script and opens it before changing anything.
// Transactions nest, so what a raw read finds depends on the outermost commit. A refused statement
// must leave both the rows and the open database as they were.
TEST_F(DatabaseTest, TransactionsCommitRollBackAndNest) {
    const CString path = MakeDatabase("tx.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    InsertKeys(db, {1});

    db.BeginTrans();
    InsertKeys(db, {2});
    db.Rollback();
    EXPECT_EQ(std::vector<int>{1}, RawKeys(NativeOf("tx.mdb")));

    // The outer level inserts 2, an inner level inserts 3 and is rolled back, and another inner
    // level inserts 4 and commits. The last CommitTrans ends the outer level, which leaves 1, 2
    // and 4.
    db.BeginTrans();
    InsertKeys(db, {2});
    db.BeginTrans();
    InsertKeys(db, {3});
    EXPECT_EQ(2, db.GetTransactionDepth());
    db.Rollback();  // undoes 3 only
    db.BeginTrans();
    InsertKeys(db, {4});
    db.CommitTrans();
    db.CommitTrans();
    EXPECT_EQ(0, db.GetTransactionDepth());
    EXPECT_EQ((std::vector<int>{1, 2, 4}), RawKeys(NativeOf("tx.mdb")));

    EXPECT_EQ(DAO_ERR_NO_TRANSACTION, ErrorCodeOf([&] { db.CommitTrans(); }));
    EXPECT_EQ(DAO_ERR_NO_TRANSACTION, ErrorCodeOf([&] { db.Rollback(); }));

    // Closing with a transaction open rolls it back.
    db.BeginTrans();
    InsertKeys(db, {5});
    db.Close();
    EXPECT_EQ((std::vector<int>{1, 2, 4}), RawKeys(NativeOf("tx.mdb")));
}

TEST_F(DatabaseTest, RollbackUndoesDeletesMadeWhileARecordsetWalks) {
    const CString path = MakeDatabase("walk.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    InsertKeys(db, {1, 2, 3, 4});
    CKeyValueSet set(&db);
    set.Open();
    // The set was opened before the transaction and stands on key 1, so the two deletes remove 1
    // and 2 and the walk reaches 3.
    db.BeginTrans();
    set.Delete();
    set.MoveNext();
    set.Delete();
    set.MoveNext();
    EXPECT_EQ(3, set.m_K);
    db.Rollback();
    // The walk may go on or report the rollback; either way the rows are back.
    try {
        while (!set.IsEOF()) {
            set.MoveNext();
        }
    } catch (CDaoException&) {
    }
    // The old walk may have ended or failed after the rollback, so the query is run afresh before
    // the keys are compared.
    set.Requery();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), WalkKeys(set));
    set.Close();
    db.Close();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), RawKeys(NativeOf("walk.mdb")));
}

TEST_F(DatabaseTest, ExecuteCountsWhatItChangedAndRefusesWhatItCannotRun) {
    const CString path = MakeDatabase("exec.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    // Key 2 goes in twice, so the delete below must count two rows, not one matching key.
    InsertKeys(db, {1, 2, 3, 2});
    db.Execute(u"DELETE FROM [T] WHERE K = 2", dbFailOnError);
    EXPECT_EQ(2, db.GetRecordsAffected());
    db.Execute(u"UPDATE [T] SET [V] = 'x' WHERE K = 99");
    // A statement that matches nothing sets the count to 0; the 2 from the delete before it must
    // not linger.
    EXPECT_EQ(0, db.GetRecordsAffected());

    struct Case {
        const char16_t* sql;
        long code;
    };
    // The second entry starts with a delete that would be valid alone. Key 1 is still there
    // afterwards, so text after the first statement has to be noticed before that statement takes
    // effect.
    const Case cases[] = {
        {u"SELECT * FROM [T]", DAO_ERR_SELECT_EXECUTED},
        {u"DELETE FROM [T] WHERE K = 1; DELETE FROM [T]", DAO_ERR_TEXT_AFTER_STATEMENT},
        {u"DELETE FROM [T] WHERE", DAO_ERR_SYNTAX},
        {u"DELETE FROM [T] WHERE [Nope] = 1", DAO_ERR_UNKNOWN_FIELD},
        {u"UPDATE [T] SET V = Nz(V, 'b')", DAO_ERR_UNDEFINED_FUNCTION},
        {u"DELETE FROM [T] WHERE D = #2024-01-01#", DAO_ERR_SYNTAX},
        {u"CREATE TABLE [T] (x)", DAO_ERR_TABLE_EXISTS},
        {u"   ", DAO_ERR_SYNTAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.sql).ToUtf8());
        EXPECT_EQ(c.code, ErrorCodeOf([&] { db.Execute(c.sql); }));
    }
    // None of them changed anything; the database is still usable.
    EXPECT_EQ((std::vector<int>{1, 3}), RawKeys(NativeOf("exec.mdb")));
    // An exception here would fail the test, which is how the database is shown to be still
    // usable.
    InsertKeys(db, {5});
}

TEST_F(DatabaseTest, QueryDefinitionsRunOneStatementAndCountIt) {
    const CString path = MakeDatabase("q.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    InsertKeys(db, {1, 2, 3});
    {
        CDaoQueryDef q(&db);
        q.Create();
        EXPECT_TRUE(q.IsOpen());
        q.SetSQL(u"UPDATE [T] SET [V] = 'big' WHERE [K] >= 2");
        q.Execute(dbFailOnError);
        EXPECT_EQ(2, q.GetRecordsAffected());
        // The same definition takes new SQL without being created again, and its count follows the
        // latest run: 2 before, 0 now.
        q.SetSQL(u"DELETE FROM [T] WHERE [K] = 42");
        q.Execute(dbFailOnError);
        EXPECT_EQ(0, q.GetRecordsAffected());
        // Setting the text raises nothing even though the table does not exist; the error comes
        // from Execute.
        q.SetSQL(u"DELETE FROM [Missing]");
        EXPECT_EQ(DAO_ERR_TABLE_NOT_FOUND, ErrorCodeOf([&] { q.Execute(dbFailOnError); }));
        q.Close();
        EXPECT_FALSE(q.IsOpen());
        EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { q.Execute(); }));
    }
    {
        CDaoQueryDef named(&db);
        EXPECT_THROW(named.Create(u"SavedQuery", u"DELETE FROM [T]"), CNotSupportedException);
    }
    {
        // Closing the database closes its query definitions.
        CDaoQueryDef q(&db);
        // A null name makes an unnamed definition, which is allowed; the named one above is
        // refused as unsupported.
        q.Create(nullptr, u"DELETE FROM [T] WHERE [K] = 1");
        db.Close();
        EXPECT_FALSE(q.IsOpen());
        // The database was closed just above, so Create has no open database to work on, much like
        // the null pointer case below.
        CDaoQueryDef unopened(&db);
        EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { unopened.Create(); }));
        CDaoQueryDef none(nullptr);
        EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { none.Create(); }));
    }
}

TEST_F(DatabaseTest, TrueAndFalseAreTheValuesOfYesNoFields) {
    const CString path =
        MakeDatabase("yn.mdb", u"CREATE TABLE [Flags] ([Name] TEXT, [On] INTEGER);");
    CDaoDatabase db;
    db.Open(path);
    db.Execute(u"INSERT INTO [Flags] VALUES ('a', True)");
    db.Execute(u"INSERT INTO [Flags] VALUES ('b', FALSE)");
    // Stores the word True as text and -1 as a number, so the next statement must match this row
    // as well as 'a', giving a count of 2. Both names then end in an exclamation mark.
    db.Execute(u"INSERT INTO [Flags] VALUES ('True', -1)");
    db.Execute(u"UPDATE [Flags] SET [Name] = [Name] || '!' WHERE [On] = true");
    EXPECT_EQ(2, db.GetRecordsAffected());
    // Only row 'b' is left with a false value, and its name differs from the quoted word, so one
    // row goes.
    db.Execute(u"DELETE FROM [Flags] WHERE [On] = False AND [Name] <> 'False'");
    EXPECT_EQ(1, db.GetRecordsAffected());
    // Quoted texts are left alone.
    db.Execute(u"DELETE FROM [Flags] WHERE [Name] = 'True!' -- True");
    EXPECT_EQ(1, db.GetRecordsAffected());
    // Row 'a' was inserted with True and is found here by -1, which shows the number that True is
    // stored as.
    db.Execute(u"DELETE FROM [Flags] WHERE [Name] = 'a!' AND [On] = -1");
    EXPECT_EQ(1, db.GetRecordsAffected());
}

}  // namespace
}  // namespace dao_test
