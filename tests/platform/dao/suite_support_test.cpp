// The shared pieces of dao_test_support.h, and the check, when the suite ends, that no error
// description it produced holds a password.

#include <sqlite3.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {

namespace {

#ifndef _WIN32
int g_reportFd = -1;
#endif

// Records every error description of the program from the start, and checks at the end that
// none holds a password of the suite. (Run by CTest, each test runs in a program of its own and
// is audited alone.)
class DescriptionAudit : public ::testing::Environment {
public:
    void SetUp() override {
        SetDaoErrorObserver([](const CDaoErrorInfo& info) {
            RecordedDescriptions().push_back(info.m_strDescription);
        });
    }
    void TearDown() override {
        SetDaoErrorObserver(nullptr);
        const auto& texts = RecordedDescriptions();
        for (const CString& text : texts) {
            for (const auto& password : SuitePasswords()) {
                EXPECT_EQ(-1, text.Find(CString(password)))
                    << "a password reached the error text: " << text.ToUtf8();
            }
        }
    }
};

[[maybe_unused]] ::testing::Environment* const g_audit =
    ::testing::AddGlobalTestEnvironment(new DescriptionAudit);

}  // namespace

std::vector<CString>& RecordedDescriptions() {
    static std::vector<CString> texts;
    return texts;
}

DaoTest::DaoTest() = default;

CString DaoTest::PathOf(const std::string& file) const {
    return CString::FromUtf8((m_dir / file).string());
}

CString DaoTest::MakeDatabase(const std::string& file, const CString& script,
                              const CString& password) {
    CDaoDatabase db;
    CString locale = dbLangGeneral;
    if (!password.IsEmpty()) {
        locale += u";pwd=" + password;
    }
    db.Create(PathOf(file), locale);
    if (!script.IsEmpty()) {
        db.ExecuteScript(script);
    }
    db.Close();
    return PathOf(file);
}

long ErrorCodeOf(const std::function<void()>& fn, CString* description) {
    try {
        fn();
    } catch (CDaoException& e) {
        if (description != nullptr) {
            *description = e.m_pErrorInfo->m_strDescription;
        }
        return e.m_pErrorInfo->m_lErrorCode;
    }
    ADD_FAILURE() << "no CDaoException was raised";
    return 0;
}

// Child processes: POSIX only (the suites that need them are not built for Windows).
#ifndef _WIN32
void ChildReport(const std::string& text) {
    if (g_reportFd >= 0) {
        const ssize_t written = ::write(g_reportFd, text.data(), text.size());
        (void)written;
    }
}

int RunInChild(const std::function<int()>& fn, std::string* report) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        g_reportFd = fds[1];
        int code = 99;
        try {
            code = fn();
        } catch (CDaoException& e) {
            ChildReport("CDaoException: " + e.m_pErrorInfo->m_strDescription.ToUtf8());
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (report != nullptr) {
        *report = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunWithoutPrivileges(const std::function<int()>& fn, std::string* report) {
    if (::geteuid() != 0) {
        return fn();
    }
    return RunInChild(
        [&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return 98;
            }
            return fn();
        },
        report);
}
#endif

void InsertKeys(CDaoDatabase& db, const std::vector<int>& keys) {
    for (int k : keys) {
        CString sql;
        sql.Format(u"INSERT INTO [T] ([K], [V]) VALUES (%d, 'v%d')", k, k);
        db.Execute(sql);
    }
}

std::vector<int> RawKeys(const std::filesystem::path& file) {
    std::vector<int> keys;
    sqlite3* db = nullptr;
    const std::u8string utf8 = file.u8string();
    if (sqlite3_open_v2(reinterpret_cast<const char*>(utf8.c_str()), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT K FROM T ORDER BY rowid", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                keys.push_back(sqlite3_column_int(st, 0));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return keys;
}

std::vector<int> WalkKeys(CKeyValueSet& set) {
    std::vector<int> keys;
    while (!set.IsEOF()) {
        keys.push_back(set.m_K);
        set.MoveNext();
    }
    return keys;
}

}  // namespace dao_test
