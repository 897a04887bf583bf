// The database password: the gate opens for the right password only, the connect string is read
// as the engine reads it, and the password is found in no file.

#include <sys/stat.h>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

class PasswordTest : public DaoTest {
protected:
    CString Connect(const CString& path, const CString& password) {
        return u";DATABASE=" + path + u";PWD=" + password;
    }
};

TEST_F(PasswordTest, OnlyTheRightPasswordOpensAProtectedDatabase) {
    const std::size_t recorded = RecordedDescriptions().size();
    for (const std::u16string& secret : SuitePasswords()) {
        SCOPED_TRACE(CString(secret).ToUtf8());
        const CString password(secret);
        std::filesystem::remove(NativeOf("projects.mdb"));
        const CString path = MakeDatabase("projects.mdb", kKeyValueSchema, password);

        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, Connect(path, password));
        InsertKeys(db, {105});
        db.Close();

        const CString wrongs[] = {
            Connect(path, password + u"x"),
            Connect(path, password.Left(password.GetLength() - 1)),
            Connect(path, CString()),
            u";DATABASE=" + path,
            CString(),
        };
        for (const CString& connect : wrongs) {
            CString description;
            EXPECT_EQ(DAO_ERR_INVALID_PASSWORD,
                      ErrorCodeOf([&] { db.Open(path, FALSE, FALSE, connect); }, &description));
            EXPECT_EQ(CString(u"Not a valid password."), description);
            EXPECT_FALSE(db.IsOpen());
        }
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_FALSE(std::filesystem::exists(NativeOf("projects.mdb-lock")));
    }
    // The refusals reached the record that the suite audits for passwords.
    EXPECT_EQ(recorded + 5 * SuitePasswords().size(), RecordedDescriptions().size());
}

TEST_F(PasswordTest, ConnectKeysIgnoreCaseAndTheDatabaseKeyNamesAFileWhenNoNameIsGiven) {
    const CString path = MakeDatabase("p.mdb", kKeyValueSchema, u"right-one");
    const CString connects[] = {
        u";pwd=right-one",
        u";Pwd =right-one;DATABASE=elsewhere.mdb",
        u"; PWD=wrong;LANGID=0x0409;PWD=right-one",
        u";PWD=right-one;",
    };
    for (const CString& connect : connects) {
        SCOPED_TRACE(connect.ToUtf8());
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, connect);
        EXPECT_TRUE(db.IsOpen());
    }
    CDaoDatabase db;
    db.Open(CString(), FALSE, FALSE, u";DATABASE=" + path + u";PWD=right-one");
    EXPECT_EQ(path, db.GetName());
    db.Close();
    // A blank around the value belongs to the password.
    EXPECT_EQ(DAO_ERR_INVALID_PASSWORD,
              ErrorCodeOf([&] { db.Open(path, FALSE, FALSE, u";PWD= right-one"); }));
}

TEST_F(PasswordTest, AnUnprotectedDatabaseOpensWithOrWithoutAPassword) {
    const CString path = MakeDatabase("open.mdb", kKeyValueSchema);
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, u";PWD=Tr0ub4dor&3");
    db.Close();
    db.Open(path);
    db.Close();
}

TEST_F(PasswordTest, NoFileHoldsThePasswordInTheClear) {
    const std::u16string secret = SuitePasswords()[2];  // non-ASCII, with '='
    const CString password(secret);
    const CString path = MakeDatabase("secret.mdb", kKeyValueSchema, password);
    {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, u";PWD=" + password);
        db.BeginTrans();
        InsertKeys(db, {1, 2});
        // Every file beside the database, while it is open and in a transaction.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = daderud_test::ReadFileBytes(entry.path());
            EXPECT_EQ(std::string::npos, bytes.find(password.ToUtf8()));
            const std::string utf16(reinterpret_cast<const char*>(secret.data()),
                                    secret.size() * 2);
            EXPECT_EQ(std::string::npos, bytes.find(utf16));
        }
        db.CommitTrans();
    }
    const std::string bytes = daderud_test::ReadFileBytes(NativeOf("secret.mdb"));
    EXPECT_EQ(std::string::npos, bytes.find(password.ToUtf8()));
    // What the file keeps is a salted hash.
    EXPECT_NE(std::string::npos, bytes.find("$argon2id$"));
}

// The gate does not encrypt the file, so a protected database, its journal and its lock file are
// made for their owner alone, whatever the umask lets through; an unprotected one follows the
// umask.
TEST_F(PasswordTest, AProtectedDatabaseIsCreatedForItsOwnerAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX file modes and the umask: on Windows a protected database gets an "
                    "access list for its owner alone";
#else
    const mode_t umaskBefore = ::umask(022);
    auto modeOf = [&](const std::string& file) {
        struct stat st {};
        EXPECT_EQ(0, ::stat(NativeOf(file).c_str(), &st)) << file;
        return st.st_mode & 07777;
    };
    struct Case {
        const char* file;
        const char16_t* password;
        mode_t mode;
    };
    const Case cases[] = {{"protected.mdb", u"right-one", 0600}, {"plain.mdb", u"", 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CString path = MakeDatabase(c.file, kKeyValueSchema, c.password);
        EXPECT_EQ(c.mode, modeOf(c.file));
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, u";PWD=" + CString(c.password));
        EXPECT_EQ(c.mode, modeOf(std::string(c.file) + "-lock"));
        db.BeginTrans();
        InsertKeys(db, {1});
        ASSERT_TRUE(std::filesystem::exists(NativeOf(std::string(c.file) + "-journal")));
        EXPECT_EQ(c.mode, modeOf(std::string(c.file) + "-journal"));
        db.CommitTrans();
    }
    ::umask(umaskBefore);
#endif
}

TEST_F(PasswordTest, TwoDatabasesWithOnePasswordKeepDifferentHashes) {
    MakeDatabase("a.mdb", kKeyValueSchema, u"right-one");
    MakeDatabase("b.mdb", kKeyValueSchema, u"right-one");
    auto hashOf = [&](const char* file) {
        const std::string bytes = daderud_test::ReadFileBytes(NativeOf(file));
        const auto at = bytes.find("$argon2id$");
        return at == std::string::npos ? std::string() : bytes.substr(at, 90);
    };
    EXPECT_FALSE(hashOf("a.mdb").empty());
    EXPECT_NE(hashOf("a.mdb"), hashOf("b.mdb"));
}

TEST_F(PasswordTest, NewPasswordReplacesOrRemovesTheGateOfAnExclusiveOpen) {
    const CString path = MakeDatabase("change.mdb", kKeyValueSchema, u"right-one");
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, u";PWD=right-one");
    EXPECT_EQ(DAO_ERR_PASSWORD_NEEDS_EXCLUSIVE,
              ErrorCodeOf([&] { db.NewPassword(u"right-one", u"changed-pass"); }));
    db.Close();

    db.Open(path, TRUE, FALSE, u";PWD=right-one");
    EXPECT_EQ(DAO_ERR_INVALID_PASSWORD,
              ErrorCodeOf([&] { db.NewPassword(u"not-it", u"changed-pass"); }));
    db.NewPassword(u"right-one", u"changed-pass");
    db.Close();
    EXPECT_EQ(DAO_ERR_INVALID_PASSWORD,
              ErrorCodeOf([&] { db.Open(path, FALSE, FALSE, u";PWD=right-one"); }));
    db.Open(path, TRUE, FALSE, u";PWD=changed-pass");
    db.NewPassword(u"changed-pass", CString());
    db.Close();
    db.Open(path);
    db.Close();

    // A database made without a password gets one the same way.
    const CString plain = MakeDatabase("plain.mdb", kKeyValueSchema);
    db.Open(plain, TRUE);
    db.NewPassword(CString(), u"right-one");
    db.Close();
    EXPECT_EQ(DAO_ERR_INVALID_PASSWORD, ErrorCodeOf([&] { db.Open(plain); }));
    db.Open(plain, FALSE, FALSE, u";PWD=right-one");
}

TEST_F(PasswordTest, TheGateReadsTheWorkFactorFromTheHashItself) {
    CString path;
    {
        ScopedSetting moderate("DADERUD_DAO_PWHASH_LIMITS", "interactive");
        path = MakeDatabase("strong.mdb", kKeyValueSchema, u"right-one");
    }
    const std::string bytes = daderud_test::ReadFileBytes(NativeOf("strong.mdb"));
    EXPECT_NE(std::string::npos, bytes.find("$argon2id$v=19$m=65536,t=2,p=1$"));
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, u";PWD=right-one");
    db.Close();
    EXPECT_EQ(DAO_ERR_INVALID_PASSWORD,
              ErrorCodeOf([&] { db.Open(path, FALSE, FALSE, u";PWD=wrong"); }));
}

}  // namespace
}  // namespace dao_test
