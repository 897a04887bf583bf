// CDaoRecordset fields: every field type written and read back, NULLs and flags, numbers
// outside their field, and a field count that does not match the field exchange.

#include <sqlite3.h>

#include <climits>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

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
    // Where a long is wider than a Long (not on Windows, where both have 32 bits), a value
    // beyond a Long is refused on the way in as well.
#if LONG_MAX > INT32_MAX
    m_db.Execute(u"DELETE FROM [Types]");
    CAllTypesSet set(&m_db);
    set.Open();
    set.AddNew();
    set.m_Lng2 = 1L << 40;
    EXPECT_EQ(DAO_ERR_NUMERIC_OVERFLOW, ErrorCodeOf([&] { set.Update(); }));
    set.CancelUpdate();
    set.Requery();
    EXPECT_TRUE(set.IsEOF());
#endif
}

class CMiscountedSet : public dao_test::CKeyValueSet {
public:
    explicit CMiscountedSet(CDaoDatabase* db) : CKeyValueSet(db) { m_nFields = 3; }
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

}  // namespace
}  // namespace dao_test
