// CDaoRecordset walking: the order and the ends of the walk, filters and sorts, FindFirst,
// Requery, and statement sources.

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

TEST_F(RecordsetTest, RowsComeInInsertionOrderAndTheEndIsSeen) {
    InsertKeys(m_db, {5, 3, 9, 1});
    CKeyValueSet set(&m_db);
    set.Open();
    EXPECT_TRUE(set.IsOpen());
    EXPECT_FALSE(set.IsBOF());
    EXPECT_EQ(CString(u"v5"), set.m_V);
    EXPECT_EQ((std::vector<int>{5, 3, 9, 1}), WalkKeys(set));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(DAO_ERR_NO_CURRENT_RECORD, ErrorCodeOf([&] { set.MoveNext(); }));
    set.MoveFirst();
    EXPECT_EQ(5, set.m_K);
    EXPECT_EQ(1, DaoOpenRecordsetCount());
    set.Close();
    EXPECT_EQ(0, DaoOpenRecordsetCount());
}

TEST_F(RecordsetTest, AnEmptySetIsAtBothEnds) {
    CKeyValueSet set(&m_db);
    set.Open();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.IsBOF());
    EXPECT_EQ(0, set.m_K);
    EXPECT_TRUE(set.m_V.IsEmpty());
    EXPECT_EQ(DAO_ERR_NO_CURRENT_RECORD, ErrorCodeOf([&] { set.MoveFirst(); }));
}

TEST_F(RecordsetTest, FilterAndSortShapeTheSet) {
    m_db.Execute(u"INSERT INTO [T] VALUES (5, 'e'), (3, 'c'), (9, 'i'), (3, 'c2'), (1, 'a')");
    struct Case {
        const char16_t* filter;
        const char16_t* sort;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {u"K > 3", u"", {5, 9}},
        {u"", u"[K]", {1, 3, 3, 5, 9}},
        {u"", u"K DESC", {9, 5, 3, 3, 1}},
        {u"V = 'c' OR [K] = 9", u"", {3, 9}},
        {u"K IN (1, 5)", u"[K] DESC", {5, 1}},
        {u"[V] LIKE 'C%'", u"", {3, 3}},
        {u"K = 42", u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.filter).ToUtf8() + " / " + CString(c.sort).ToUtf8());
        CKeyValueSet set(&m_db);
        set.m_strFilter = c.filter;
        set.m_strSort = c.sort;
        set.Open();
        EXPECT_EQ(c.keys, WalkKeys(set));
    }
    // Rows that sort equal keep their insertion order.
    CKeyValueSet set(&m_db);
    set.m_strSort = u"[K]";
    set.Open();
    set.MoveNext();
    EXPECT_EQ(CString(u"c"), set.m_V);
    set.MoveNext();
    EXPECT_EQ(CString(u"c2"), set.m_V);
}

TEST_F(RecordsetTest, FindFirstGoesToTheFirstMatchAndTheWalkGoesOnFromThere) {
    InsertKeys(m_db, {5, 3, 9, 1, 7});
    CKeyValueSet set(&m_db);
    set.Open();
    EXPECT_TRUE(set.FindFirst(u"K = 9"));
    EXPECT_EQ(9, set.m_K);
    EXPECT_EQ(CString(u"v9"), set.m_V);
    set.MoveNext();
    EXPECT_EQ(1, set.m_K);

    // No match: the set stays where it was.
    EXPECT_FALSE(set.FindFirst(u"K > 100"));
    EXPECT_EQ(1, set.m_K);
    set.MoveNext();
    EXPECT_EQ(7, set.m_K);

    // The search starts from the first row, wherever the set stands.
    EXPECT_TRUE(set.FindFirst(u"K < 6"));
    EXPECT_EQ(5, set.m_K);
    EXPECT_EQ((std::vector<int>{5, 3, 9, 1, 7}), WalkKeys(set));

    // Bad criteria raise and leave the set where it was.
    EXPECT_TRUE(set.FindFirst(u"[V] = 'v3'"));
    EXPECT_EQ(DAO_ERR_UNKNOWN_FIELD, ErrorCodeOf([&] { set.FindFirst(u"Nope = 1"); }));
    EXPECT_EQ(3, set.m_K);
    set.MoveNext();
    EXPECT_EQ(9, set.m_K);
}

TEST_F(RecordsetTest, FindFirstSearchesOnlyTheFilteredSortedSet) {
    InsertKeys(m_db, {5, 3, 9, 1, 7});
    CKeyValueSet set(&m_db);
    set.m_strFilter = u"K <> 9";
    set.m_strSort = u"K";
    set.Open();
    EXPECT_FALSE(set.FindFirst(u"K = 9"));
    EXPECT_TRUE(set.FindFirst(u"K > 2"));
    EXPECT_EQ((std::vector<int>{3, 5, 7}), WalkKeys(set));
}

TEST_F(RecordsetTest, RequerySeesNewRowsAndTheCurrentFilter) {
    InsertKeys(m_db, {1, 2});
    CKeyValueSet set(&m_db);
    set.Open();
    InsertKeys(m_db, {3});
    set.Requery();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), WalkKeys(set));
    set.m_strFilter = u"K >= 2";
    set.Requery();
    EXPECT_EQ((std::vector<int>{2, 3}), WalkKeys(set));
    set.m_strFilter = u"K >= ";
    EXPECT_EQ(DAO_ERR_SYNTAX, ErrorCodeOf([&] { set.Requery(); }));
    EXPECT_TRUE(set.IsOpen());
}

TEST_F(RecordsetTest, AStatementSourceBindsColumnsByNameAndTakesFilterAndSort) {
    m_db.Execute(u"INSERT INTO [T] VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
    CKeyValueSet set(&m_db);
    set.m_strFilter = u"[K] <> 3";
    set.m_strSort = u"[K] DESC";
    set.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT [V], [K] FROM [T] WHERE [K] > 1");
    EXPECT_EQ(CString(u"d"), set.m_V);
    EXPECT_EQ((std::vector<int>{4, 2}), WalkKeys(set));
    EXPECT_TRUE(set.FindFirst(u"[V] = 'b'"));
    EXPECT_EQ(2, set.m_K);
    set.Close();

    CKeyValueSet missing(&m_db);
    EXPECT_EQ(DAO_ERR_ITEM_NOT_FOUND,
              ErrorCodeOf([&] { missing.Open(dbOpenSnapshot, u"SELECT [K] FROM [T]"); }));
    EXPECT_EQ(DAO_ERR_INVALID_OPERATION,
              ErrorCodeOf([&] { missing.Open(dbOpenTable, u"SELECT [K], [V] FROM [T]"); }));
    m_db.Execute(u"CREATE VIEW [Big] AS SELECT * FROM [T] WHERE [K] > 2");
    CKeyValueSet view(&m_db);
    view.Open(dbOpenDynaset, u"[Big]");
    EXPECT_FALSE(view.CanUpdate());
    EXPECT_EQ((std::vector<int>{3, 4}), WalkKeys(view));
}

}  // namespace
}  // namespace dao_test
