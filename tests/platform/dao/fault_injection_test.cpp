// The fault injection hook, and what it is for: a rewrite of a table inside one transaction
// either stores all its new rows or leaves the old ones, whichever operation fails.

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

class FaultInjectionTest : public DaoTest {
protected:
    void TearDown() override { DaoFaultInjection::Disarm(); }

    // Replaces every row of T with the keys, the way the options write-back does: delete each
    // row while walking, then AddNew/Update each new one, all in one transaction.
    static void RewriteTable(const CString& path, const std::vector<int>& keys) {
        CDaoDatabase db;
        db.Open(path);
        db.BeginTrans();
        try {
            CKeyValueSet set;
            set.m_pDatabase = &db;
            set.Open();
            while (!set.IsEOF()) {
                set.Delete();
                set.MoveNext();
            }
            for (int k : keys) {
                set.AddNew();
                set.m_K = k;
                set.m_V.Format(u"new %d", k);
                set.Update();
            }
            set.Close();
            db.CommitTrans();
        } catch (CDaoException&) {
            db.Rollback();
            throw;
        }
        db.Close();
    }
};

TEST_F(FaultInjectionTest, TheNthOperationFailsOnceAndOnlyIt) {
    const CString path = MakeDatabase("f.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    DaoFaultInjection::FailAt(3);
    EXPECT_TRUE(DaoFaultInjection::IsArmed());
    InsertKeys(db, {1, 2});  // operations 1 and 2
    CString description;
    EXPECT_EQ(DAO_ERR_SIMULATED_FAILURE, ErrorCodeOf([&] { InsertKeys(db, {3}); }, &description));
    EXPECT_EQ(CString(u"Simulated failure of database operation 3."), description);
    EXPECT_FALSE(DaoFaultInjection::IsArmed());
    InsertKeys(db, {4});
    EXPECT_EQ((std::vector<int>{1, 2, 4}), RawKeys(NativeOf("f.mdb")));
    EXPECT_EQ(4, DaoFaultInjection::OperationCount());
}

TEST_F(FaultInjectionTest, TheMutatingScopeCountsOnlyChanges) {
    const CString path = MakeDatabase("m.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    InsertKeys(db, {1, 2, 3});
    DaoFaultInjection::FailAt(2, DaoFaultScope::Mutating);
    CKeyValueSet set(&db);
    set.Open();      // not a change
    set.MoveNext();  // not a change
    set.Delete();    // change 1
    set.MoveNext();
    EXPECT_EQ(DAO_ERR_SIMULATED_FAILURE, ErrorCodeOf([&] { set.Delete(); }));  // change 2
    EXPECT_EQ(2, DaoFaultInjection::OperationCount(DaoFaultScope::Mutating));
    EXPECT_EQ(5, DaoFaultInjection::OperationCount(DaoFaultScope::AnyOperation));
    // The failed Delete did nothing; the set is still on its row.
    EXPECT_EQ(3, set.m_K);
    EXPECT_FALSE(set.IsDeleted());
    EXPECT_EQ((std::vector<int>{1, 3}), RawKeys(NativeOf("m.mdb")));
}

TEST_F(FaultInjectionTest, ARewriteInATransactionKeepsTheOldRowsWhereverItFails) {
    const std::vector<int> oldKeys = {30, 10, 20};
    const std::vector<int> newKeys = {1, 2, 3, 4, 5};
    const CString path = MakeDatabase("w.mdb", kKeyValueSchema);
    auto reset = [&] {
        CDaoDatabase db;
        db.Open(path);
        db.Execute(u"DELETE FROM [T]");
        InsertKeys(db, oldKeys);
    };

    reset();
    DaoFaultInjection::ResetCounts();
    RewriteTable(path, newKeys);
    const long operations = DaoFaultInjection::OperationCount();
    // Open, BeginTrans, recordset Open, 3 x (Delete, MoveNext), 5 x (AddNew, Update), Commit.
    EXPECT_EQ(20, operations);
    EXPECT_EQ(newKeys, RawKeys(NativeOf("w.mdb")));

    for (long n = 1; n <= operations; ++n) {
        SCOPED_TRACE(n);
        reset();
        DaoFaultInjection::FailAt(n);
        EXPECT_EQ(DAO_ERR_SIMULATED_FAILURE, ErrorCodeOf([&] { RewriteTable(path, newKeys); }));
        EXPECT_EQ(oldKeys, RawKeys(NativeOf("w.mdb")));
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
    }

    reset();
    DaoFaultInjection::FailAt(operations + 1);
    RewriteTable(path, newKeys);
    EXPECT_EQ(newKeys, RawKeys(NativeOf("w.mdb")));
}

}  // namespace
}  // namespace dao_test
