// CDaoDatabase: opening and creating, the errors of each way an open fails, read-only
// opening, opening an open object, and the engine's shutdown and version.

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "platform/afx/module_state.h"
#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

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
#ifdef _WIN32
    GTEST_SKIP() << "Windows paths are the system's own there: no drive table maps them";
#else
    ScopedSetting drive("DADERUD_DRIVE_Q", m_dir.path().string());
    MakeDatabase("mapped.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(u"Q:\\mapped.mdb");
    InsertKeys(db, {1});
    db.Close();
    EXPECT_EQ(std::vector<int>{1}, RawKeys(NativeOf("mapped.mdb")));
#endif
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

// The caller's buffer gets as much of the description as fits, always terminated.
TEST_F(DatabaseTest, TheErrorMessageIsCutToTheCallersBuffer) {
    CDaoDatabase db;
    try {
        db.Open(PathOf("missing.mdb"));
        FAIL() << "opening a missing file did not raise";
    } catch (const CDaoException& e) {
        const CString& description = e.m_pErrorInfo->m_strDescription;
        ASSERT_GT(description.GetLength(), 8);
        for (UINT size : {1u, 8u, static_cast<UINT>(description.GetLength() + 1), 4096u}) {
            SCOPED_TRACE(size);
            std::vector<char16_t> buffer(size + 1, u'#');
            UINT help = 7;
            EXPECT_EQ(TRUE, e.GetErrorMessage(buffer.data(), size, &help));
            EXPECT_EQ(0u, help);
            const int kept = std::min<int>(description.GetLength(), static_cast<int>(size) - 1);
            EXPECT_EQ(description.Left(kept), CString(buffer.data()));
            EXPECT_EQ(u'#', buffer[size]);  // nothing is written past the buffer
        }
        char16_t untouched = u'#';
        EXPECT_EQ(FALSE, e.GetErrorMessage(&untouched, 0));
        EXPECT_EQ(u'#', untouched);
    }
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
#ifdef _WIN32
    GTEST_SKIP() << "POSIX file modes and a process without privileges: Windows keeps read-only as "
                    "a file attribute";
#else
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
#endif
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
