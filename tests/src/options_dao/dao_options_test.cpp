// CDaoOptions: its class information, and OpenOn's answers: open, requery, another database,
// and the failures it keeps silent.

#include "src/options/dao_options.h"

#include "tests/src/options_dao/visoptions_fixture.h"

namespace options_dao_test {
namespace {

using CDaoOptionsTest = VisOptionsTest;

TEST_F(CDaoOptionsTest, CarriesItsRunTimeClassAndStartsEmpty) {
    CDaoOptions set;
    EXPECT_STREQ("CDaoOptions", set.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(set.IsKindOf(RUNTIME_CLASS(CDaoRecordset)));
    EXPECT_EQ(nullptr, set.GetRuntimeClass()->m_pfnCreateObject);
    EXPECT_EQ(nullptr, set.m_pDatabase);
    EXPECT_EQ(2, set.m_nFields);
    EXPECT_EQ(dbOpenDynaset, set.m_nDefaultType);
    EXPECT_EQ(CString(u"[VisOptions]"), set.GetDefaultSQL());
    EXPECT_EQ(CString(u"I:\\ZEVador\\databases\\VisioSave.mdb"), set.GetDefaultDBName());
    EXPECT_TRUE(set.m_Property.IsEmpty());
    EXPECT_TRUE(set.m_Value.IsEmpty());
}

TEST_F(CDaoOptionsTest, OpensOnTheFirstRowWithBothColumnsBound) {
    MakeLayout({{u"m_show_dialog", u"FALSE"}, {u"MyNote", u"x"}});
    CDaoDatabase db;
    db.Open(Name());
    CDaoOptions set;
    ASSERT_TRUE(set.OpenOn(&db));
    EXPECT_EQ(&db, set.m_pDatabase);
    EXPECT_EQ(CString(u"m_show_dialog"), set.m_Property);
    EXPECT_EQ(CString(u"FALSE"), set.m_Value);
    set.MoveNext();
    EXPECT_EQ(CString(u"MyNote"), set.m_Property);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

// Every way OpenOn can fail answers false, shows nothing (the headless user fails the test on
// any box) and leaves the set closed.
TEST_F(CDaoOptionsTest, FailuresAnswerFalseWithoutAMessage) {
    // A database without a VisOptions table: a step database.
    daderud_test::MakeSchemaDatabase(m_dir / "Step.mdb", "step");
    // A VisOptions table without the Value column.
    {
        CDaoDatabase db;
        db.Create(Name("Odd.VDB"));
        db.ExecuteScript(u"CREATE TABLE [VisOptions] ([Property] TEXT);");
        db.Close();
    }
    struct Case {
        const char* what;
        std::string file;  // empty: no database at all; "-": a database object never opened
    };
    const Case cases[] = {
        {"no database", ""},
        {"a database object never opened", "-"},
        {"no VisOptions table", "Step.mdb"},
        {"a VisOptions table without its Value column", "Odd.VDB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDaoDatabase db;
        if (!c.file.empty() && c.file != "-") {
            db.Open(Name(c.file));
        }
        CDaoOptions set;
        EXPECT_FALSE(set.OpenOn(c.file.empty() ? nullptr : &db));
        EXPECT_FALSE(set.IsOpen());
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(CDaoOptionsTest, ASecondOpenOnTheSameDatabaseRequeries) {
    MakeLayout({{u"first", u"1"}});
    CDaoDatabase db;
    db.Open(Name());
    CDaoOptions set;
    ASSERT_TRUE(set.OpenOn(&db));
    set.MoveNext();
    ASSERT_TRUE(set.IsEOF());
    // Another user adds a row; the set has reached its end, so it holds no lock.
    daderud_test::RunScript(m_dir / "Plant.VDB",
                            daderud_test::OptionRowsScript({{u"second", u"2"}}));
    ASSERT_TRUE(set.OpenOn(&db));
    EXPECT_EQ(CString(u"first"), set.m_Property);
    set.MoveNext();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(CString(u"second"), set.m_Property);
}

TEST_F(CDaoOptionsTest, OpenOnAnotherDatabaseLeavesTheFirst) {
    MakeLayout({{u"in-a", u"1"}}, "A.VDB");
    MakeLayout({{u"in-b", u"2"}}, "B.VDB");
    CDaoDatabase a;
    a.Open(Name("A.VDB"));
    CDaoDatabase b;
    b.Open(Name("B.VDB"));
    CDaoOptions set;
    ASSERT_TRUE(set.OpenOn(&a));
    EXPECT_EQ(CString(u"in-a"), set.m_Property);
    ASSERT_TRUE(set.OpenOn(&b));
    EXPECT_EQ(&b, set.m_pDatabase);
    EXPECT_EQ(CString(u"in-b"), set.m_Property);
    EXPECT_EQ(1, DaoOpenRecordsetCount());
    // Moving on to a closed database closes the set and answers false.
    CDaoDatabase closed;
    EXPECT_FALSE(set.OpenOn(&closed));
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(CDaoOptionsTest, ARequeryThatFailsAnswersFalseSilently) {
    MakeLayout({{u"k", u"v"}});
    CDaoDatabase db;
    db.Open(Name());
    CDaoOptions set;
    ASSERT_TRUE(set.OpenOn(&db));
    ScopedDaoFault fault(1);  // the requery
    EXPECT_FALSE(set.OpenOn(&db));
    EXPECT_TRUE(m_ui.Boxes().empty());
}

}  // namespace
}  // namespace options_dao_test
