// CDaoRecordset changing its table: deleting while walking, AddNew/Edit/Update and
// CancelUpdate, and the sets that cannot be updated.

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

TEST_F(RecordsetTest, DeletedRowsStayDeletedAsTheWalkGoesOn) {
    InsertKeys(m_db, {1, 2, 3, 4, 5, 6});
    CKeyValueSet set(&m_db);
    set.Open();
    std::vector<int> seen;
    while (!set.IsEOF()) {
        seen.push_back(set.m_K);
        if (set.m_K % 2 == 0) {
            set.Delete();
            EXPECT_TRUE(set.IsDeleted());
            EXPECT_EQ(DAO_ERR_RECORD_DELETED, ErrorCodeOf([&] { set.Edit(); }));
            EXPECT_EQ(DAO_ERR_RECORD_DELETED, ErrorCodeOf([&] { set.Delete(); }));
        }
        set.MoveNext();
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), seen);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), RawKeys(NativeOf("rs.mdb")));
    set.MoveFirst();
    EXPECT_EQ((std::vector<int>{1, 3, 5}), WalkKeys(set));
    EXPECT_EQ(DAO_ERR_NO_CURRENT_RECORD, ErrorCodeOf([&] { set.Delete(); }));
}

TEST_F(RecordsetTest, DeleteEverythingThenAddWritesTheNewRowsInOrder) {
    InsertKeys(m_db, {8, 6, 4});
    CKeyValueSet set(&m_db);
    set.Open();
    while (!set.IsEOF()) {
        set.Delete();
        set.MoveNext();
    }
    for (int k : {1, 2, 3, 10}) {
        set.AddNew();
        EXPECT_EQ(dbEditAdd, set.GetEditMode());
        set.m_K = k;
        set.m_V.Format(u"n%d", k);
        set.Update();
        EXPECT_EQ(dbEditNone, set.GetEditMode());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 10}), RawKeys(NativeOf("rs.mdb")));
    set.Requery();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 10}), WalkKeys(set));
}

TEST_F(RecordsetTest, AddNewClearsTheMembersAndUpdateGivesBackTheCurrentRow) {
    InsertKeys(m_db, {1, 2});
    CKeyValueSet set(&m_db);
    set.Open();
    set.MoveNext();
    set.AddNew();
    EXPECT_EQ(0, set.m_K);
    EXPECT_TRUE(set.m_V.IsEmpty());
    set.m_K = 77;
    set.m_V = u"new";
    set.Update();
    EXPECT_EQ(2, set.m_K);
    EXPECT_EQ(CString(u"v2"), set.m_V);
    set.MoveNext();  // the walk goes on from the current row
    EXPECT_TRUE(set.IsEOF() || set.m_K == 77);
    EXPECT_EQ((std::vector<int>{1, 2, 77}), RawKeys(NativeOf("rs.mdb")));

    // A cancelled or abandoned AddNew writes nothing and restores the members.
    set.MoveFirst();
    set.AddNew();
    set.m_K = 500;
    set.CancelUpdate();
    EXPECT_EQ(1, set.m_K);
    set.AddNew();
    set.m_K = 600;
    set.MoveNext();
    EXPECT_EQ(2, set.m_K);
    EXPECT_EQ((std::vector<int>{1, 2, 77}), RawKeys(NativeOf("rs.mdb")));
    EXPECT_EQ(DAO_ERR_UPDATE_WITHOUT_EDIT, ErrorCodeOf([&] { set.Update(); }));
    EXPECT_EQ(DAO_ERR_UPDATE_WITHOUT_EDIT, ErrorCodeOf([&] { set.CancelUpdate(); }));
}

TEST_F(RecordsetTest, EditUpdateChangesTheCurrentRowOnly) {
    InsertKeys(m_db, {1, 2, 3});
    CKeyValueSet set(&m_db);
    set.Open();
    set.MoveNext();
    set.Edit();
    EXPECT_EQ(dbEditInProgress, set.GetEditMode());
    set.m_K = 20;
    set.m_V = u"twenty";
    set.Update();
    EXPECT_EQ(20, set.m_K);
    EXPECT_EQ((std::vector<int>{1, 20, 3}), RawKeys(NativeOf("rs.mdb")));

    set.Edit();
    set.m_V = u"dropped";
    set.CancelUpdate();
    EXPECT_EQ(CString(u"twenty"), set.m_V);
    set.Requery();
    set.MoveNext();
    EXPECT_EQ(CString(u"twenty"), set.m_V);
}

TEST_F(RecordsetTest, SnapshotsStatementsAndReadOnlySetsCannotBeUpdated) {
    InsertKeys(m_db, {1, 2, 3});
    struct Case {
        int type;
        const char16_t* sql;
        int options;
    };
    const Case cases[] = {
        {dbOpenSnapshot, nullptr, 0},
        {dbOpenForwardOnly, nullptr, 0},
        {dbOpenDynaset, nullptr, dbReadOnly},
        {dbOpenDynaset, u"SELECT [K], [V] FROM [T] WHERE [K] > 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CKeyValueSet set(&m_db);
        set.Open(c.type, c.sql, c.options);
        EXPECT_FALSE(set.CanUpdate());
        EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { set.AddNew(); }));
        EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { set.Edit(); }));
        EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { set.Delete(); }));
        EXPECT_FALSE(set.IsEOF());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), RawKeys(NativeOf("rs.mdb")));
    CKeyValueSet table(&m_db);
    table.Open(dbOpenTable);
    EXPECT_TRUE(table.CanUpdate());
}

}  // namespace
}  // namespace dao_test
