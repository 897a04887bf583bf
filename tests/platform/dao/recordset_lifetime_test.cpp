// CDaoRecordset and its database: a set without a database, a walked table, closing the
// database under its sets, destruction, and run-time class information.

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

class CNoDatabaseSet : public dao_test::CKeyValueSet {
public:
    explicit CNoDatabaseSet(CString file) : m_file(std::move(file)) {}
    CString GetDefaultDBName() override { return m_file; }
    CString m_file;
};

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
