#pragma once
// Shared pieces of the DAO layer's tests: a fixture with a fresh folder and the headless user,
// databases made from SQL, small recordset classes over a test table, child processes, and the
// record of every error description the suite produced (checked for passwords at the end).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/dao/dao.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace dao_test {

// Every password the suite uses; none may ever appear in an error description.
inline const std::vector<std::u16string>& SuitePasswords() {
    static const std::vector<std::u16string> passwords = {u"Tr0ub4dor&3", u"s3cret with spaces ",
                                                          u"p=w\u00e9\u4e2d\U0001F511",
                                                          u"right-one", u"changed-pass"};
    return passwords;
}

// The descriptions of every CDaoException raised in this program so far.
std::vector<CString>& RecordedDescriptions();

// A folder, the headless user, fast password hashing and a short lock wait for each test.
class DaoTest : public ::testing::Test {
protected:
    DaoTest();

    // The Windows-style name of a file in the test's folder (a native path: no drive letter).
    CString PathOf(const std::string& file) const;
    std::filesystem::path NativeOf(const std::string& file) const { return m_dir / file; }

    // Creates a database from a script, optionally with a password, and closes it.
    CString MakeDatabase(const std::string& file, const CString& script,
                         const CString& password = CString());

    daderud_test::TempDir m_dir;
    daderud_test::TestUi m_ui;
    ScopedSetting m_fastHash{"DADERUD_DAO_PWHASH_LIMITS", "min"};
    ScopedSetting m_shortWait{"DADERUD_DAO_LOCK_TIMEOUT_MS", "0"};
};

// The error code of what fn raises; fails the test when it raises no CDaoException.
long ErrorCodeOf(const std::function<void()>& fn, CString* description = nullptr);

// Runs fn in a child process and answers its exit status (fn's result, or 99 when it raised).
// The child's text output (written with ChildReport) comes back in report.
int RunInChild(const std::function<int()>& fn, std::string* report = nullptr);
void ChildReport(const std::string& text);

// Runs fn in a child process as an unprivileged user when the tests run as root (whose writes
// no file permission stops); directly otherwise. Answers fn's result.
int RunWithoutPrivileges(const std::function<int()>& fn, std::string* report = nullptr);

// A table T with an integer key column K and a text column V, and a recordset over it.
inline const char16_t* kKeyValueSchema = u"CREATE TABLE [T] ([K] INTEGER, [V] TEXT);";

class CKeyValueSet : public CDaoRecordset {
public:
    explicit CKeyValueSet(CDaoDatabase* db = nullptr) : CDaoRecordset(db) { m_nFields = 2; }
    CString GetDefaultSQL() override { return u"[T]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Long(pFX, u"[K]", m_K);
        DFX_Text(pFX, u"[V]", m_V);
    }
    LONG m_K = 0;
    CString m_V;
};

// The fixture of the database tests (database_*_test.cpp).
class DatabaseTest : public DaoTest {};

// The fixture of the recordset tests (recordset_*_test.cpp): a database with the table T, open.
class RecordsetTest : public DaoTest {
protected:
    void SetUp() override {
        m_path = MakeDatabase("rs.mdb", kKeyValueSchema);
        m_db.Open(m_path);
    }
    CString m_path;
    CDaoDatabase m_db;
};

// Inserts rows (k, "v<k>") into T.
void InsertKeys(CDaoDatabase& db, const std::vector<int>& keys);
// The keys of T in the table's order (read with raw SQLite, not through the layer).
std::vector<int> RawKeys(const std::filesystem::path& file);
// The keys a recordset walk visits from where it stands to the end.
std::vector<int> WalkKeys(CKeyValueSet& set);

}  // namespace dao_test
