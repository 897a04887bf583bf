#include "platform/dao/dao_querydef.h"

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_internal.h"

using namespace dao_detail;

IMPLEMENT_DYNAMIC(CDaoQueryDef, CObject)

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoQueryDef::~CDaoQueryDef() {
    Close();
}

void CDaoQueryDef::Create(const char16_t* lpszName, const char16_t* lpszSQL) {
    if (lpszName != nullptr && *lpszName != u'\0') {
        throw CNotSupportedException(u"Saved query definitions are not supported.");
    }
    if (m_open) {
        Raise(DAO_ERR_INVALID_OPERATION, kSourceQueryDef,
              u"The query definition is already open; close it first.");
    }
    CountOperation(false, kSourceQueryDef);
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen()) {
        Raise(DAO_ERR_OBJECT_INVALID, kSourceQueryDef,
              u"Object invalid or no longer set: the query definition's database is not open.",
              AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    }
    m_sql = lpszSQL != nullptr ? CString(lpszSQL) : CString();
    m_affected = 0;
    m_pDatabase->Attach(this);
    m_open = true;
}

void CDaoQueryDef::Close() {
    if (!m_open) {
        return;
    }
    m_pDatabase->Detach(this);
    m_open = false;
}

BOOL CDaoQueryDef::IsOpen() const {
    return m_open ? TRUE : FALSE;
}

void CDaoQueryDef::SetSQL(const CString& lpszSQL) {
    if (!m_open) {
        Raise(DAO_ERR_OBJECT_INVALID, kSourceQueryDef,
              u"Object invalid or no longer set: the query definition is not open.",
              AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    }
    m_sql = lpszSQL;
}

CString CDaoQueryDef::GetSQL() const {
    return m_sql;
}

void CDaoQueryDef::Execute(int nOptions) {
    if (!m_open) {
        Raise(DAO_ERR_OBJECT_INVALID, kSourceQueryDef,
              u"Object invalid or no longer set: the query definition is not open.",
              AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    }
    CountOperation(true, kSourceQueryDef);
    m_affected = 0;
    sqlite3* db = m_pDatabase->Handle();
    const std::string sql = TranslateAccessSql(m_sql.view());
    Statement statement = Prepare(db, sql, m_pDatabase->GetName(), kSourceQueryDef);
    if (sqlite3_column_count(statement.get()) > 0) {
        Raise(DAO_ERR_SELECT_EXECUTED, kSourceQueryDef, u"Cannot execute a select query.");
    }
    (void)nOptions;
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) {
        RaiseEngine(db, rc, m_pDatabase->GetName(), kSourceQueryDef);
    }
    m_affected = static_cast<long>(sqlite3_total_changes64(db) - before);
}

long CDaoQueryDef::GetRecordsAffected() const {
    return m_affected;
}
