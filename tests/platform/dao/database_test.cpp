// CDaoDatabase: opening and creating, the errors of each way an open fails, exclusive opening
// within the process and across processes, transactions, and statements run with Execute.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/afx/module_state.h"
#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

class DatabaseTest : public DaoTest {};

TEST_F(DatabaseTest, CreatedDatabaseOpensAndKeepsWhatIsWritten) {
    const CString path = MakeDatabase("plant.VDB", kKeyValueSchema);
    {
        CDaoDatabase db;
        db.Open(path);
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(path, db.GetName());
        EXPECT_TRUE(db.CanUpdate());
        EXPECT_EQ(1, DaoOpenDatabaseCount());
        InsertKeys(db, {4, 2});
        EXPECT_EQ(1, db.GetRecordsAffected());
        db.Close();
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(CString(), db.GetName());
    }
    EXPECT_EQ(0, DaoOpenDatabaseCount());
    EXPECT_EQ((std::vector<int>{4, 2}), RawKeys(NativeOf("plant.VDB")));
    // The lock file goes with the last opener.
    EXPECT_FALSE(std::filesystem::exists(NativeOf("plant.VDB-lock")));
}

TEST_F(DatabaseTest, ReadingLeavesTheFileByteForByteAsItWas) {
    const CString path = MakeDatabase("read.mdb", kKeyValueSchema, u"right-one");
    {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, u";PWD=right-one");
        InsertKeys(db, {1, 2, 3});
    }
    const std::string before = daderud_test::ReadFileBytes(NativeOf("read.mdb"));
    for (const BOOL exclusive : {FALSE, TRUE}) {
        CDaoDatabase db;
        db.Open(path, exclusive, FALSE, u";PWD=right-one");
        CKeyValueSet set(&db);
        set.Open();
        EXPECT_TRUE(set.FindFirst(u"K = 2"));
        EXPECT_EQ((std::vector<int>{2, 3}), WalkKeys(set));
        set.Requery();
        db.BeginTrans();
        db.Rollback();
    }
    EXPECT_EQ(before, daderud_test::ReadFileBytes(NativeOf("read.mdb")));
}

TEST_F(DatabaseTest, WindowsPathsAreMappedThroughTheDriveTable) {
    ScopedSetting drive("DADERUD_DRIVE_Q", m_dir.path().string());
    MakeDatabase("mapped.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(u"Q:\\mapped.mdb");
    InsertKeys(db, {1});
    db.Close();
    EXPECT_EQ(std::vector<int>{1}, RawKeys(NativeOf("mapped.mdb")));
}

TEST_F(DatabaseTest, EachFailedOpenRaisesItsErrorAndNamesTheFile) {
    std::filesystem::create_directory(NativeOf("folder.mdb"));
    daderud_test::WriteFileBytes(NativeOf("empty.mdb"), "");
    daderud_test::WriteFileBytes(NativeOf("notes.mdb"),
                                 std::string(2000, 'x') + "this is a text file, not a database");
    struct Case {
        const char* file;
        long code;
    };
    const Case cases[] = {
        {"missing.mdb", DAO_ERR_FILE_NOT_FOUND},
        {"no-such-folder/x.mdb", DAO_ERR_FILE_NOT_FOUND},
        {"folder.mdb", DAO_ERR_INVALID_PATH},
        {"empty.mdb", DAO_ERR_UNRECOGNIZED_FORMAT},
        {"notes.mdb", DAO_ERR_UNRECOGNIZED_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CDaoDatabase db;
        CString description;
        EXPECT_EQ(c.code, ErrorCodeOf([&] { db.Open(PathOf(c.file)); }, &description));
        EXPECT_NE(-1, description.Find(PathOf(c.file))) << description.ToUtf8();
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(0, DaoOpenDatabaseCount());
    }
    // A failed open leaves the file as it was.
    EXPECT_EQ(0u, std::filesystem::file_size(NativeOf("empty.mdb")));
}

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndLeavesItAlone) {
    daderud_test::WriteFileBytes(NativeOf("kept.mdb"), "precious");
    CDaoDatabase db;
    EXPECT_EQ(DAO_ERR_DATABASE_EXISTS, ErrorCodeOf([&] { db.Create(PathOf("kept.mdb")); }));
    EXPECT_EQ("precious", daderud_test::ReadFileBytes(NativeOf("kept.mdb")));
    EXPECT_EQ(DAO_ERR_INVALID_PATH,
              ErrorCodeOf([&] { db.Create(PathOf("no-such-folder/new.mdb")); }));
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(DatabaseTest, AMissingTableIsNamedInTheError) {
    const CString path = MakeDatabase("t.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    CString description;
    EXPECT_EQ(DAO_ERR_TABLE_NOT_FOUND,
              ErrorCodeOf([&] { db.Execute(u"DELETE FROM [VisOptions]"); }, &description));
    EXPECT_NE(-1, description.Find(u"'VisOptions'")) << description.ToUtf8();
    CDaoRecordset set(&db);
    EXPECT_EQ(DAO_ERR_TABLE_NOT_FOUND,
              ErrorCodeOf([&] { set.Open(dbOpenDynaset, u"[VisEquipment]"); }, &description));
    EXPECT_NE(-1, description.Find(u"'VisEquipment'")) << description.ToUtf8();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(0, DaoOpenRecordsetCount());
    // The database stays usable.
    InsertKeys(db, {1});
}

TEST_F(DatabaseTest, ReadOnlyOpenRefusesEveryWrite) {
    const CString path = MakeDatabase("ro.mdb", kKeyValueSchema);
    {
        CDaoDatabase db;
        db.Open(path);
        InsertKeys(db, {1});
    }
    CDaoDatabase db;
    db.Open(path, FALSE, TRUE);
    EXPECT_FALSE(db.CanUpdate());
    CString description;
    EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { InsertKeys(db, {2}); }, &description));
    EXPECT_EQ(CString(u"Cannot update. Database or object is read-only."), description);
    CKeyValueSet set(&db);
    set.Open();
    EXPECT_FALSE(set.CanUpdate());
    EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { set.AddNew(); }));
    EXPECT_EQ(DAO_ERR_READ_ONLY, ErrorCodeOf([&] { set.Delete(); }));
    set.Close();
    db.Close();
    EXPECT_EQ(std::vector<int>{1}, RawKeys(NativeOf("ro.mdb")));
}

TEST_F(DatabaseTest, AReadOnlyFileOpensButRefusesWrites) {
    const CString path = MakeDatabase("locked.mdb", kKeyValueSchema);
    {
        CDaoDatabase db;
        db.Open(path);
        InsertKeys(db, {7});
    }
    ::chmod(m_dir.path().c_str(), 0755);
    ::chmod(NativeOf("locked.mdb").c_str(), 0444);
    std::string report;
    const int result = RunWithoutPrivileges(
        [&] {
            CDaoDatabase db;
            db.Open(path);
            if (db.CanUpdate()) {
                return 1;
            }
            try {
                db.Execute(u"DELETE FROM [T]");
            } catch (CDaoException& e) {
                ChildReport(e.m_pErrorInfo->m_strDescription.ToUtf8());
                return e.m_pErrorInfo->m_lErrorCode == DAO_ERR_READ_ONLY ? 0 : 2;
            }
            return 3;
        },
        &report);
    EXPECT_EQ(0, result) << report;
    if (::geteuid() == 0) {
        EXPECT_EQ("Cannot update. Database or object is read-only.", report);
        RecordedDescriptions().push_back(CString::FromUtf8(report));
    }
    EXPECT_EQ(std::vector<int>{7}, RawKeys(NativeOf("locked.mdb")));
}

// Whether a second open succeeds while a first one holds the database, for each pair of modes.
TEST_F(DatabaseTest, AnExclusiveOpenerExcludesEveryOtherInTheProcess) {
    const CString path = MakeDatabase("x.mdb", kKeyValueSchema);
    struct Case {
        bool firstExclusive;
        bool secondExclusive;
        bool secondOpens;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstExclusive << c.secondExclusive);
        CDaoDatabase first;
        first.Open(path, c.firstExclusive);
        CDaoDatabase second;
        if (c.secondOpens) {
            second.Open(path, c.secondExclusive);
            EXPECT_TRUE(second.IsOpen());
        } else {
            CString description;
            EXPECT_EQ(DAO_ERR_FILE_IN_USE,
                      ErrorCodeOf([&] { second.Open(path, c.secondExclusive); }, &description));
            EXPECT_NE(-1, description.Find(u"file already in use")) << description.ToUtf8();
            EXPECT_NE(-1, description.Find(path));
            EXPECT_FALSE(second.IsOpen());
            // Once the first closes, the second gets it.
            first.Close();
            second.Open(path, c.secondExclusive);
            EXPECT_TRUE(second.IsOpen());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(NativeOf("x.mdb-lock")));
}

// A child process that holds a database open until told to close it.
class Holder {
public:
    Holder(const CString& path, bool exclusive) {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            char status = 'k';
            try {
                CDaoDatabase db;
                db.Open(path, exclusive ? TRUE : FALSE);
                if (::write(ready[1], &status, 1) != 1) {
                    ::_exit(2);
                }
                char c;
                while (::read(go[0], &c, 1) < 0) {
                }
                db.Close();
            } catch (...) {
                status = 'f';
                if (::write(ready[1], &status, 1) != 1) {
                    ::_exit(2);
                }
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char c = 0;
        m_holding = ::read(ready[0], &c, 1) == 1 && c == 'k';
        ::close(ready[0]);
    }
    ~Holder() { Release(); }
    bool Holding() const { return m_holding; }
    int Release() {
        if (m_pid <= 0) {
            return -1;
        }
        ::close(m_go);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = 0;
    int m_go = -1;
    bool m_holding = false;
};

TEST_F(DatabaseTest, AnExclusiveOpenerInAnotherProcessExcludesUsAndTheOtherWayRound) {
    const CString path = MakeDatabase("shared.mdb", kKeyValueSchema);
    struct Case {
        bool childExclusive;
        bool ourExclusive;
        bool weOpen;
    };
    const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.childExclusive << c.ourExclusive);
        Holder holder(path, c.childExclusive);
        ASSERT_TRUE(holder.Holding());
        CDaoDatabase db;
        if (c.weOpen) {
            db.Open(path, c.ourExclusive);
            InsertKeys(db, {1});
            db.Close();
        } else {
            EXPECT_EQ(DAO_ERR_FILE_IN_USE, ErrorCodeOf([&] { db.Open(path, c.ourExclusive); }));
        }
        EXPECT_EQ(0, holder.Release());
        db.Open(path, c.ourExclusive);
        db.Close();
    }
}

TEST_F(DatabaseTest, AWriteThatMeetsAnotherUsersLockFailsAndCanBeRetried) {
    const CString path = MakeDatabase("busy.mdb", kKeyValueSchema);
    CDaoDatabase writer;
    writer.Open(path);
    InsertKeys(writer, {1, 2});
    CDaoDatabase reader;
    reader.Open(path);
    CKeyValueSet walking(&reader);
    walking.Open();  // holds a read lock while it stands on a row

    writer.BeginTrans();
    InsertKeys(writer, {3});
    CString description;
    EXPECT_EQ(DAO_ERR_LOCKED, ErrorCodeOf([&] { writer.CommitTrans(); }, &description));
    EXPECT_NE(-1, description.Find(u"locked")) << description.ToUtf8();
    EXPECT_EQ(1, writer.GetTransactionDepth());
    walking.Close();
    writer.CommitTrans();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), RawKeys(NativeOf("busy.mdb")));
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndNest) {
    const CString path = MakeDatabase("tx.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    InsertKeys(db, {1});

    db.BeginTrans();
    InsertKeys(db, {2});
    db.Rollback();
    EXPECT_EQ(std::vector<int>{1}, RawKeys(NativeOf("tx.mdb")));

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
    InsertKeys(db, {1, 2, 3, 2});
    db.Execute(u"DELETE FROM [T] WHERE K = 2", dbFailOnError);
    EXPECT_EQ(2, db.GetRecordsAffected());
    db.Execute(u"UPDATE [T] SET [V] = 'x' WHERE K = 99");
    EXPECT_EQ(0, db.GetRecordsAffected());

    struct Case {
        const char16_t* sql;
        long code;
    };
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
        q.SetSQL(u"DELETE FROM [T] WHERE [K] = 42");
        q.Execute(dbFailOnError);
        EXPECT_EQ(0, q.GetRecordsAffected());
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
        q.Create(nullptr, u"DELETE FROM [T] WHERE [K] = 1");
        db.Close();
        EXPECT_FALSE(q.IsOpen());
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
    db.Execute(u"INSERT INTO [Flags] VALUES ('True', -1)");
    db.Execute(u"UPDATE [Flags] SET [Name] = [Name] || '!' WHERE [On] = true");
    EXPECT_EQ(2, db.GetRecordsAffected());
    db.Execute(u"DELETE FROM [Flags] WHERE [On] = False AND [Name] <> 'False'");
    EXPECT_EQ(1, db.GetRecordsAffected());
    // Quoted texts are left alone.
    db.Execute(u"DELETE FROM [Flags] WHERE [Name] = 'True!' -- True");
    EXPECT_EQ(1, db.GetRecordsAffected());
    db.Execute(u"DELETE FROM [Flags] WHERE [Name] = 'a!' AND [On] = -1");
    EXPECT_EQ(1, db.GetRecordsAffected());
}

TEST_F(DatabaseTest, EngineShutdownIsCountedAndTheNextOpenStartsItAgain) {
    const CString path = MakeDatabase("term.mdb", kKeyValueSchema);
    const long terms = AfxDaoGetTermCount();
    const long inits = AfxDaoGetInitCount();
    AfxDaoTerm();
    EXPECT_EQ(terms + 1, AfxDaoGetTermCount());
    EXPECT_FALSE(AfxDaoIsRunning());
    CDaoDatabase db;
    db.Open(path);
    EXPECT_TRUE(AfxDaoIsRunning());
    EXPECT_EQ(inits + 1, AfxDaoGetInitCount());
    InsertKeys(db, {1});
    db.Close();
}

TEST_F(DatabaseTest, OpenNotesTheEngineVersionTheModuleSelected) {
    const CString path = MakeDatabase("v.mdb", kKeyValueSchema);
    AFX_MODULE_STATE* state = AfxGetModuleState();
    const DWORD before = state->m_dwVersion;
    state->m_dwVersion = 0x0601;
    CDaoDatabase db;
    db.Open(path);
    EXPECT_EQ(0x0601u, DaoLastOpenEngineVersion());
    db.Close();
    state->m_dwVersion = 0;
    db.Open(path);
    EXPECT_EQ(0u, DaoLastOpenEngineVersion());
    state->m_dwVersion = before;
}

TEST_F(DatabaseTest, OpeningAnOpenDatabaseObjectRaises) {
    const CString path = MakeDatabase("twice.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path);
    EXPECT_EQ(DAO_ERR_INVALID_OPERATION, ErrorCodeOf([&] { db.Open(path); }));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(DAO_ERR_OBJECT_INVALID, ErrorCodeOf([] {
                  CDaoDatabase closed;
                  closed.Execute(u"DELETE FROM [T]");
              }));
}

}  // namespace
}  // namespace dao_test
