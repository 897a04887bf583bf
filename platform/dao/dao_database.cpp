#include "platform/dao/dao_database.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_files.h"
#include "platform/dao/dao_internal.h"
#include "platform/dao/dao_lock.h"
#include "platform/dao/dao_querydef.h"
#include "platform/dao/dao_recordset.h"
#include "platform/dao/dao_security.h"
#include "platform/win/path_map.h"

using namespace dao_detail;

IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

namespace {

// Marks the files this layer creates ("DaDb").
constexpr int kApplicationId = 0x44614462;

CString Quoted(const CString& text) {
    return u"'" + text + u"'";
}

CString SystemError(int error) {
    return CString::FromUtf8(std::strerror(error));
}

// A connection that is closed unless it is released into the database object.
struct ConnectionGuard {
    sqlite3* db = nullptr;
    ~ConnectionGuard() {
        if (db != nullptr) {
            sqlite3_close_v2(db);
        }
    }
};

// A file that is removed unless the creation that made it completes.
struct CreatedFile {
    std::filesystem::path path;
    bool keep = false;
    ~CreatedFile() {
        if (!path.empty() && !keep) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            std::filesystem::path journal = path;
            journal += "-journal";
            std::filesystem::remove(journal, ec);
        }
    }
};

}  // namespace

struct CDaoDatabase::Impl {
    sqlite3* db = nullptr;
    CString name;
    DaoFileLock lock;
    bool exclusive = false;
    bool readOnly = false;
    bool fileReadOnly = false;  // SQLite could open the file for reading only
    int depth = 0;
    long affected = 0;
    std::vector<CDaoRecordset*> recordsets;
    std::vector<CDaoQueryDef*> queryDefs;
};

CDaoDatabase::CDaoDatabase() : m_impl(std::make_unique<Impl>()) {}

CDaoDatabase::~CDaoDatabase() {
    Close();
}

void CDaoDatabase::Create(const CString& lpszName, const CString& lpszLocale, int dwOptions) {
    (void)dwOptions;
    OpenFile(lpszName, false, false, CString(), true, lpszLocale);
}

void CDaoDatabase::Open(const CString& lpszName, BOOL bExclusive, BOOL bReadOnly,
                        const CString& lpszConnect) {
    OpenFile(lpszName, bExclusive != FALSE, bReadOnly != FALSE, lpszConnect, false, CString());
}

void CDaoDatabase::OpenFile(const CString& name, bool exclusive, bool readOnly,
                            const CString& connect, bool create, const CString& locale) {
    if (IsOpen()) {
        Raise(DAO_ERR_INVALID_OPERATION, kSourceDatabase,
              u"The database object is already open on " + Quoted(m_impl->name) +
                  u"; close it first.");
    }
    EnsureEngine();
    CountOperation(create, kSourceDatabase);

    ConnectInfo info = ParseConnect(create ? locale.view() : connect.view());
    CString dbName = name;
    if (dbName.IsEmpty() && info.hasDatabase && !create) {
        dbName = CString(info.database);
    }
    if (dbName.IsEmpty()) {
        Raise(DAO_ERR_INVALID_PATH, kSourceDatabase, u"'' is not a valid path.");
    }
    const std::filesystem::path file = MapWindowsPath(dbName);

    CreatedFile created;
    if (create) {
        // The password gate does not encrypt the file, so a protected database is made readable
        // by its owner alone; SQLite gives its journal the same mode.
        const bool protect = info.hasPassword && !info.password.empty();
        if (const int error = CreateNewFile(file, protect); error != 0) {
            if (error == EEXIST) {
                Raise(DAO_ERR_DATABASE_EXISTS, kSourceDatabase,
                      u"Database " + Quoted(dbName) + u" already exists.");
            }
            if (error == ENOENT || error == ENOTDIR) {
                Raise(DAO_ERR_INVALID_PATH, kSourceDatabase,
                      Quoted(dbName) + u" is not a valid path.");
            }
            Raise(DAO_ERR_CANNOT_OPEN, kSourceDatabase,
                  u"Cannot create the file " + Quoted(dbName) + u" (" + SystemError(error) + u").");
        }
        created.path = file;
    } else {
        FileFacts st;
        if (const int error = ReadFileFacts(file, st); error != 0) {
            if (error == ENOENT || error == ENOTDIR) {
                Raise(DAO_ERR_FILE_NOT_FOUND, kSourceDatabase,
                      u"Could not find file " + Quoted(dbName) + u".");
            }
            Raise(DAO_ERR_CANNOT_OPEN, kSourceDatabase,
                  u"Cannot open the file " + Quoted(dbName) + u" (" + SystemError(error) + u").");
        }
        if (st.folder) {
            Raise(DAO_ERR_INVALID_PATH, kSourceDatabase,
                  Quoted(dbName) + u" is not a valid path: it is a folder.");
        }
        if (st.size == 0) {
            // SQLite would take an empty file for a new database; no database file is empty.
            Raise(DAO_ERR_UNRECOGNIZED_FORMAT, kSourceDatabase,
                  u"Unrecognized database format " + Quoted(dbName) + u".");
        }
    }

    DaoFileLock lock;
    if (lock.Acquire(file, exclusive) == DaoFileLock::Result::InUse) {
        Raise(DAO_ERR_FILE_IN_USE, kSourceDatabase,
              exclusive ? u"Could not use " + Quoted(dbName) +
                              u"; file already in use. It is open elsewhere, so it cannot be "
                              u"opened exclusively."
                        : u"Could not use " + Quoted(dbName) +
                              u"; file already in use. It is opened exclusively by another user.");
    }

    ConnectionGuard connection;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const std::u8string utf8 = file.u8string();
    int rc = sqlite3_open_v2(reinterpret_cast<const char*>(utf8.c_str()), &connection.db, flags,
                             nullptr);
    if (rc != SQLITE_OK) {
        RaiseEngine(connection.db, rc, dbName, kSourceDatabase);
    }
    sqlite3* db = connection.db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, LockTimeoutMilliseconds());
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    ExecInternal(db, "PRAGMA cell_size_check = ON", dbName, kSourceDatabase);

    if (create) {
        std::string hash;
        if (info.hasPassword && !info.password.empty()) {
            hash = HashPassword(info.password);
        }
        ExecInternal(db, "BEGIN IMMEDIATE", dbName, kSourceDatabase);
        const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId);
        ExecInternal(db, mark.c_str(), dbName, kSourceDatabase);
        if (!hash.empty()) {
            WriteGate(db, dbName, hash);
        }
        ExecInternal(db, "COMMIT", dbName, kSourceDatabase);
    } else {
        // Reading the schema finds a file that is not a database, or a damaged one.
        Statement probe =
            Prepare(db, "SELECT count(*) FROM sqlite_master", dbName, kSourceDatabase);
        rc = sqlite3_step(probe.get());
        if (rc != SQLITE_ROW) {
            RaiseEngine(db, rc, dbName, kSourceDatabase);
        }
        probe.reset();
        std::string hash;
        if (ReadGate(db, dbName, hash)) {
            if (!info.hasPassword || !VerifyPassword(hash, info.password)) {
                Raise(DAO_ERR_INVALID_PASSWORD, kSourceDatabase, u"Not a valid password.");
            }
        }
    }
    if (exclusive) {
        ExecInternal(db, "PRAGMA locking_mode = EXCLUSIVE", dbName, kSourceDatabase);
    }

    created.keep = true;
    m_impl->db = std::exchange(connection.db, nullptr);
    m_impl->name = dbName;
    m_impl->lock = std::move(lock);
    m_impl->exclusive = exclusive;
    m_impl->readOnly = readOnly;
    m_impl->fileReadOnly = sqlite3_db_readonly(m_impl->db, "main") != 0;
    m_impl->depth = 0;
    m_impl->affected = 0;
    AddOpenDatabase(1);
}

void CDaoDatabase::Close() {
    if (!IsOpen()) {
        return;
    }
    // Closing the database closes what is open on it.
    const std::vector<CDaoRecordset*> recordsets = m_impl->recordsets;
    for (CDaoRecordset* r : recordsets) {
        r->CloseInternal(true);
    }
    const std::vector<CDaoQueryDef*> queryDefs = m_impl->queryDefs;
    for (CDaoQueryDef* q : queryDefs) {
        q->Close();
    }
    m_impl->recordsets.clear();
    m_impl->queryDefs.clear();
    if (sqlite3_get_autocommit(m_impl->db) == 0) {
        sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(m_impl->db);
    m_impl->db = nullptr;
    m_impl->lock.Release();
    m_impl->name.Empty();
    m_impl->depth = 0;
    m_impl->exclusive = false;
    m_impl->readOnly = false;
    AddOpenDatabase(-1);
}

BOOL CDaoDatabase::IsOpen() const {
    return m_impl->db != nullptr ? TRUE : FALSE;
}

CString CDaoDatabase::GetName() const {
    return m_impl->name;
}

BOOL CDaoDatabase::CanUpdate() const {
    return IsOpen() && !m_impl->readOnly && !m_impl->fileReadOnly ? TRUE : FALSE;
}

BOOL CDaoDatabase::IsExclusive() const {
    return IsOpen() && m_impl->exclusive ? TRUE : FALSE;
}

void CDaoDatabase::RequireOpen(const char16_t* source) const {
    if (!IsOpen()) {
        Raise(DAO_ERR_OBJECT_INVALID, source,
              u"Object invalid or no longer set: the database is not open.",
              AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    }
}

void CDaoDatabase::Execute(const CString& lpszSQL, int nOptions) {
    (void)nOptions;
    RequireOpen(kSourceDatabase);
    CountOperation(true, kSourceDatabase);
    m_impl->affected = 0;
    sqlite3* db = m_impl->db;
    const std::string sql = TranslateAccessSql(lpszSQL.view());
    Statement statement = Prepare(db, sql, m_impl->name, kSourceDatabase);
    if (sqlite3_column_count(statement.get()) > 0) {
        Raise(DAO_ERR_SELECT_EXECUTED, kSourceDatabase, u"Cannot execute a select query.");
    }
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) {
        RaiseEngine(db, rc, m_impl->name, kSourceDatabase);
    }
    m_impl->affected = static_cast<long>(sqlite3_total_changes64(db) - before);
}

long CDaoDatabase::GetRecordsAffected() const {
    return m_impl->affected;
}

void CDaoDatabase::ExecuteScript(const CString& sql) {
    RequireOpen(kSourceDatabase);
    CountOperation(true, kSourceDatabase);
    const std::string text = TranslateAccessSql(sql.view());
    ExecInternal(m_impl->db, text.c_str(), m_impl->name, kSourceDatabase);
}

void CDaoDatabase::BeginTrans() {
    RequireOpen(kSourceDatabase);
    CountOperation(false, kSourceDatabase);
    if (m_impl->depth == 0) {
        // A writing transaction takes the write lock at once, so two writers never deadlock
        // half-way.
        ExecInternal(m_impl->db, m_impl->readOnly ? "BEGIN" : "BEGIN IMMEDIATE", m_impl->name,
                     kSourceDatabase);
    } else {
        const std::string sql = "SAVEPOINT dao_trans_" + std::to_string(m_impl->depth);
        ExecInternal(m_impl->db, sql.c_str(), m_impl->name, kSourceDatabase);
    }
    ++m_impl->depth;
}

void CDaoDatabase::CommitTrans() {
    RequireOpen(kSourceDatabase);
    CountOperation(true, kSourceDatabase);
    if (m_impl->depth == 0) {
        Raise(DAO_ERR_NO_TRANSACTION, kSourceDatabase,
              u"You tried to commit or rollback without first beginning a transaction.");
    }
    if (sqlite3_get_autocommit(m_impl->db) != 0) {
        // The engine rolled the transaction back itself after an error (a full disk, an I/O
        // error): nothing of it is left to commit.
        m_impl->depth = 0;
        Raise(DAO_ERR_INVALID_OPERATION, kSourceDatabase,
              u"The transaction was rolled back after an earlier error; nothing was committed.");
    }
    if (m_impl->depth == 1) {
        ExecInternal(m_impl->db, "COMMIT", m_impl->name, kSourceDatabase);
    } else {
        const std::string sql = "RELEASE dao_trans_" + std::to_string(m_impl->depth - 1);
        ExecInternal(m_impl->db, sql.c_str(), m_impl->name, kSourceDatabase);
    }
    --m_impl->depth;
}

void CDaoDatabase::Rollback() {
    RequireOpen(kSourceDatabase);
    if (m_impl->depth == 0) {
        Raise(DAO_ERR_NO_TRANSACTION, kSourceDatabase,
              u"You tried to commit or rollback without first beginning a transaction.");
    }
    if (sqlite3_get_autocommit(m_impl->db) != 0) {
        m_impl->depth = 0;
        return;
    }
    if (m_impl->depth == 1) {
        ExecInternal(m_impl->db, "ROLLBACK", m_impl->name, kSourceDatabase);
    } else {
        const std::string name = "dao_trans_" + std::to_string(m_impl->depth - 1);
        const std::string sql = "ROLLBACK TO " + name + "; RELEASE " + name;
        ExecInternal(m_impl->db, sql.c_str(), m_impl->name, kSourceDatabase);
    }
    --m_impl->depth;
}

int CDaoDatabase::GetTransactionDepth() const {
    return IsOpen() ? m_impl->depth : 0;
}

void CDaoDatabase::NewPassword(const CString& oldPassword, const CString& newPassword) {
    RequireOpen(kSourceDatabase);
    CountOperation(true, kSourceDatabase);
    if (!m_impl->exclusive) {
        Raise(DAO_ERR_PASSWORD_NEEDS_EXCLUSIVE, kSourceDatabase,
              u"Cannot change the password of a database opened shared; open it exclusively.");
    }
    if (!CanUpdate()) {
        Raise(DAO_ERR_READ_ONLY, kSourceDatabase,
              u"Cannot update. Database or object is read-only.");
    }
    sqlite3* db = m_impl->db;
    std::string hash;
    {
        const SecretText old(oldPassword.view());
        if (ReadGate(db, m_impl->name, hash) && !VerifyPassword(hash, old)) {
            Raise(DAO_ERR_INVALID_PASSWORD, kSourceDatabase, u"Not a valid password.");
        }
    }
    std::string newHash;
    {
        const SecretText fresh(newPassword.view());
        if (!fresh.empty()) {
            newHash = HashPassword(fresh);
        }
    }
    const bool own = m_impl->depth == 0;
    if (own) {
        ExecInternal(db, "BEGIN IMMEDIATE", m_impl->name, kSourceDatabase);
    }
    try {
        WriteGate(db, m_impl->name, newHash);
        if (own) {
            ExecInternal(db, "COMMIT", m_impl->name, kSourceDatabase);
        }
    } catch (...) {
        if (own && sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

sqlite3* CDaoDatabase::Handle() const {
    return m_impl->db;
}

void CDaoDatabase::Attach(CDaoRecordset* recordset) {
    m_impl->recordsets.push_back(recordset);
}

void CDaoDatabase::Detach(CDaoRecordset* recordset) {
    auto& v = m_impl->recordsets;
    v.erase(std::remove(v.begin(), v.end(), recordset), v.end());
}

void CDaoDatabase::Attach(CDaoQueryDef* queryDef) {
    m_impl->queryDefs.push_back(queryDef);
}

void CDaoDatabase::Detach(CDaoQueryDef* queryDef) {
    auto& v = m_impl->queryDefs;
    v.erase(std::remove(v.begin(), v.end(), queryDef), v.end());
}
