// CDaoRecordset: the walk and its order, filters and sorts, FindFirst, deleting while walking,
// AddNew/Edit/Update, Requery, the field types, statement sources and read-only sets.

#include <sqlite3.h>

#include <climits>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

class RecordsetTest : public DaoTest {
protected:
    void SetUp() override {
        m_path = MakeDatabase("rs.mdb", kKeyValueSchema);
        m_db.Open(m_path);
    }
    CString m_path;
    CDaoDatabase m_db;
};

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

// Every field type, written through the layer and read back.
class CAllTypesSet : public CDaoRecordset {
public:
    explicit CAllTypesSet(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 6; }
    CString GetDefaultSQL() override { return u"[Types]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Text(pFX, u"[Txt]", m_Txt);
        DFX_Long(pFX, u"[Lng]", m_Lng);
        DFX_Long(pFX, u"[Lng2]", m_Lng2);
        DFX_Short(pFX, u"[Sht]", m_Sht);
        DFX_Double(pFX, u"[Dbl]", m_Dbl);
        DFX_Bool(pFX, u"[Flag]", m_Flag);
    }
    CString m_Txt;
    LONG m_Lng = 0;
    long m_Lng2 = 0;
    short m_Sht = 0;
    double m_Dbl = 0.0;
    BOOL m_Flag = FALSE;
};

constexpr const char16_t* kTypesSchema =
    u"CREATE TABLE [Types] ([Txt] TEXT, [Lng] INTEGER, [Lng2] INTEGER, [Sht] INTEGER, "
    u"[Dbl] REAL, [Flag] INTEGER);";

TEST_F(RecordsetTest, EveryFieldTypeSurvivesARoundTrip) {
    m_db.ExecuteScript(kTypesSchema);
    struct Row {
        CString txt;
        LONG lng;
        long lng2;
        short sht;
        double dbl;
        BOOL flag;
    };
    const std::vector<Row> rows = {
        {u"plain", 1, 2, 3, 0.5, TRUE},
        {u"", INT32_MIN, INT32_MAX, SHRT_MIN, -1e300, FALSE},
        {u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600 'quoted' \"double\"", INT32_MAX, INT32_MIN,
         SHRT_MAX, 3.141592653589793, TRUE},
        {CString(u'x', 1000), -7, -8, -9, 0.0, FALSE},
    };
    {
        CAllTypesSet set(&m_db);
        set.Open();
        for (const Row& r : rows) {
            set.AddNew();
            set.m_Txt = r.txt;
            set.m_Lng = r.lng;
            set.m_Lng2 = r.lng2;
            set.m_Sht = r.sht;
            set.m_Dbl = r.dbl;
            set.m_Flag = r.flag;
            set.Update();
        }
    }
    CAllTypesSet set(&m_db);
    set.Open();
    for (const Row& r : rows) {
        ASSERT_FALSE(set.IsEOF());
        EXPECT_EQ(r.txt, set.m_Txt);
        EXPECT_EQ(r.lng, set.m_Lng);
        EXPECT_EQ(r.lng2, set.m_Lng2);
        EXPECT_EQ(r.sht, set.m_Sht);
        EXPECT_EQ(r.dbl, set.m_Dbl);
        EXPECT_EQ(r.flag, set.m_Flag);
        set.MoveNext();
    }
    EXPECT_TRUE(set.IsEOF());
    set.Close();
    // Yes/No fields hold Access's values: -1 and 0.
    CKeyValueSet flags(&m_db);
    flags.Open(dbOpenSnapshot, u"SELECT [Flag] AS [K], [Txt] AS [V] FROM [Types]");
    EXPECT_EQ((std::vector<int>{-1, 0, -1, 0}), WalkKeys(flags));
}

TEST_F(RecordsetTest, NullsReadAsEmptyAndAnyNonzeroFlagReadsTrue) {
    m_db.ExecuteScript(kTypesSchema);
    m_db.Execute(u"INSERT INTO [Types] VALUES (NULL, NULL, NULL, NULL, NULL, NULL)");
    m_db.Execute(u"INSERT INTO [Types] VALUES (42, '17', 5, 6, '2.5', 1)");
    m_db.Execute(u"INSERT INTO [Types] ([Flag]) VALUES (0.25)");
    CAllTypesSet set(&m_db);
    set.m_Txt = u"stale";
    set.m_Lng = 9;
    set.m_Flag = TRUE;
    set.Open();
    EXPECT_TRUE(set.m_Txt.IsEmpty());
    EXPECT_EQ(0, set.m_Lng);
    EXPECT_EQ(0, set.m_Lng2);
    EXPECT_EQ(0, set.m_Sht);
    EXPECT_EQ(0.0, set.m_Dbl);
    EXPECT_EQ(FALSE, set.m_Flag);
    set.MoveNext();
    EXPECT_EQ(CString(u"42"), set.m_Txt);  // any column reads as text
    EXPECT_EQ(17, set.m_Lng);
    EXPECT_EQ(2.5, set.m_Dbl);
    EXPECT_EQ(TRUE, set.m_Flag);
    set.MoveNext();
    EXPECT_EQ(TRUE, set.m_Flag);
}

TEST_F(RecordsetTest, NumbersOutsideTheirFieldRaiseOverflow) {
    m_db.ExecuteScript(kTypesSchema);
    struct Case {
        const char16_t* insert;
    };
    const Case cases[] = {
        {u"INSERT INTO [Types] ([Lng]) VALUES (2147483648)"},
        {u"INSERT INTO [Types] ([Lng2]) VALUES (-2147483649)"},
        {u"INSERT INTO [Types] ([Sht]) VALUES (32768)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.insert).ToUtf8());
        m_db.Execute(u"DELETE FROM [Types]");
        m_db.Execute(c.insert);
        CAllTypesSet set(&m_db);
        EXPECT_EQ(DAO_ERR_NUMERIC_OVERFLOW, ErrorCodeOf([&] { set.Open(); }));
        EXPECT_FALSE(set.IsOpen());
    }
    m_db.Execute(u"DELETE FROM [Types]");
    CAllTypesSet set(&m_db);
    set.Open();
    set.AddNew();
    set.m_Lng2 = 1L << 40;
    EXPECT_EQ(DAO_ERR_NUMERIC_OVERFLOW, ErrorCodeOf([&] { set.Update(); }));
    set.CancelUpdate();
    set.Requery();
    EXPECT_TRUE(set.IsEOF());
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

class CMiscountedSet : public dao_test::CKeyValueSet {
public:
    explicit CMiscountedSet(CDaoDatabase* db) : CKeyValueSet(db) { m_nFields = 3; }
};

class CNoDatabaseSet : public dao_test::CKeyValueSet {
public:
    explicit CNoDatabaseSet(CString file) : m_file(std::move(file)) {}
    CString GetDefaultDBName() override { return m_file; }
    CString m_file;
};

TEST_F(RecordsetTest, AFieldCountThatDoesNotMatchTheExchangeIsRefused) {
    CMiscountedSet set(&m_db);
    try {
        set.Open();
        ADD_FAILURE() << "opened";
    } catch (CDaoException& e) {
        EXPECT_EQ(AFX_DAO_ERROR_DFX_BIND, e.m_nAfxDaoError);
    }
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(RecordsetTest, WithoutADatabaseTheSetOpensItsDefaultOneAndClosesItAgain) {
    InsertKeys(m_db, {4});
    m_db.Close();
    CNoDatabaseSet set(m_path);
    set.Open();
    EXPECT_NE(nullptr, set.m_pDatabase);
    EXPECT_EQ(1, DaoOpenDatabaseCount());
    EXPECT_EQ(4, set.m_K);
    set.Close();
    EXPECT_EQ(nullptr, set.m_pDatabase);
    EXPECT_EQ(0, DaoOpenDatabaseCount());

    CNoDatabaseSet missing(PathOf("nowhere.mdb"));
    EXPECT_EQ(DAO_ERR_FILE_NOT_FOUND, ErrorCodeOf([&] { missing.Open(); }));
    EXPECT_EQ(nullptr, missing.m_pDatabase);
}

TEST_F(RecordsetTest, ClosingTheSetsOwnDatabaseFromOutsideIsSafe) {
    InsertKeys(m_db, {4});
    m_db.Close();
    CNoDatabaseSet set(m_path);
    set.Open();
    set.m_pDatabase->Close();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(0, DaoOpenDatabaseCount());
    set.Open();
    EXPECT_EQ(4, set.m_K);
    set.Close();
    EXPECT_EQ(0, DaoOpenDatabaseCount());
}

TEST_F(RecordsetTest, ATableBeingWalkedCannotBeDropped) {
    InsertKeys(m_db, {1, 2});
    CKeyValueSet set(&m_db);
    set.Open();
    EXPECT_EQ(DAO_ERR_TABLE_IN_USE, ErrorCodeOf([&] { m_db.Execute(u"DROP TABLE [T]"); }));
    EXPECT_EQ((std::vector<int>{1, 2}), WalkKeys(set));
    m_db.Execute(u"DROP TABLE [T]");
}

class CDynamicSet : public CKeyValueSet {
    DECLARE_DYNAMIC(CDynamicSet)
};
IMPLEMENT_DYNAMIC(CDynamicSet, CDaoRecordset)

TEST_F(RecordsetTest, RecordsetClassesCarryRunTimeClassInformation) {
    CDynamicSet set;
    EXPECT_STREQ("CDynamicSet", set.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(set.IsKindOf(RUNTIME_CLASS(CDaoRecordset)));
    EXPECT_TRUE(set.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(set.IsKindOf(RUNTIME_CLASS(CDaoDatabase)));
    EXPECT_STREQ("CDaoRecordset", CKeyValueSet().GetRuntimeClass()->m_lpszClassName);
}

TEST_F(RecordsetTest, ClosingTheDatabaseClosesItsSetsWhichCanOpenAgain) {
    InsertKeys(m_db, {1, 2});
    CKeyValueSet set(&m_db);
    set.Open();
    m_db.Close();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(0, DaoOpenRecordsetCount());
    EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { set.MoveNext(); }));
    EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { set.IsEOF(); }));
    EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([&] { set.Open(); }));
    m_db.Open(m_path);
    set.Open();
    EXPECT_EQ((std::vector<int>{1, 2}), WalkKeys(set));
    EXPECT_EQ(DAO_ERR_INVALID_OPERATION, ErrorCodeOf([&] { set.Open(); }));
}

TEST_F(RecordsetTest, ARecordsetDestroyedBeforeItsDatabaseLetsGo) {
    InsertKeys(m_db, {1});
    {
        CKeyValueSet set(&m_db);
        set.Open();
    }
    EXPECT_EQ(0, DaoOpenRecordsetCount());
    m_db.Close();
}

}  // namespace
}  // namespace dao_test
