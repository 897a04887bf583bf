// CDaoRecordset: opening and closing a set, the state queries and the walk (MoveFirst,
// MoveNext, Requery, FindFirst). The rest of the class is in the files named in
// dao_recordset_internal.h.

#include "platform/dao/dao_recordset.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/dao/dao_recordset_internal.h"

using namespace dao_detail;

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

void CDaoRecordset::Impl::Step() {
    const int rc = sqlite3_step(cur);
    if (rc == SQLITE_ROW) {
        eof = false;
        ReadRow(cur);
        return;
    }
    eof = true;
    if (rc != SQLITE_DONE) {
        RaiseEngine(Db(), rc, database->GetName(), kSourceRecordset);
    }
}

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_impl(std::make_unique<Impl>()) {}

CDaoRecordset::~CDaoRecordset() {
    CloseInternal();
}

CString CDaoRecordset::GetDefaultDBName() {
    return CString();
}

CString CDaoRecordset::GetDefaultSQL() {
    return CString();
}

void CDaoRecordset::DoFieldExchange(CDaoFieldExchange* pFX) {
    (void)pFX;
}

void CDaoRecordset::Open(int nOpenType, const CString& sql, int nOptions) {
    Open(nOpenType, sql.IsEmpty() ? nullptr : sql.GetString(), nOptions);
}

void CDaoRecordset::Open(int nOpenType, const char16_t* lpszSQL, int nOptions) {
    if (m_impl->open) {
        Raise(DAO_ERR_INVALID_OPERATION, kSourceRecordset,
              u"The recordset is already open; close it first.");
    }
    CountOperation(false, kSourceRecordset);
    const int type = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
    if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot &&
        type != dbOpenForwardOnly) {
        CString text;
        text.Format(u"Invalid argument: %d is not a recordset type.", type);
        Raise(DAO_ERR_INVALID_ARGUMENT, kSourceRecordset, text);
    }
    Impl& r = *m_impl;
    if (r.owned) {
        // The set's own database was closed from outside; open a fresh one.
        r.owned.reset();
        m_pDatabase = nullptr;
    }
    if (m_pDatabase == nullptr) {
        // Without a database the set opens its default one, and closes it with itself.
        auto own = std::make_unique<CDaoDatabase>();
        own->Open(GetDefaultDBName());
        r.owned = std::move(own);
        m_pDatabase = r.owned.get();
    }
    try {
        if (!m_pDatabase->IsOpen()) {
            Raise(DAO_ERR_OBJECT_INVALID, kSourceRecordset,
                  u"Object invalid or no longer set: the recordset's database is not open.",
                  AFX_DAO_ERROR_OBJECT_NOT_OPEN);
        }
        r.database = m_pDatabase;
        r.type = type;
        r.readOnlyOption = (nOptions & dbReadOnly) != 0;
        r.source = lpszSQL != nullptr && *lpszSQL != u'\0' ? std::u16string(lpszSQL)
                                                           : GetDefaultSQL().str();
        r.table = TableNameOfSource(r.source);
        if (type == dbOpenTable && r.table.empty()) {
            Raise(DAO_ERR_INVALID_OPERATION, kSourceRecordset,
                  u"Invalid operation: a table-type recordset needs a table, not a statement.");
        }

        CDaoFieldExchange fx;
        fx.m_prs = this;
        DoFieldExchange(&fx);
        r.fields.clear();
        for (const auto& b : fx.m_bindings) {
            r.fields.push_back(Impl::Field{b.kind, b.value, b.name, -1, std::string()});
        }
        if (static_cast<int>(r.fields.size()) != m_nFields) {
            CString text;
            text.Format(u"The recordset binds %d fields in its field exchange but declares %d.",
                        static_cast<int>(r.fields.size()), m_nFields);
            Raise(DAO_ERR_INVALID_OPERATION, kSourceRecordset, text, AFX_DAO_ERROR_DFX_BIND);
        }

        Build();
        r.database->Attach(this);
        r.open = true;
        AddOpenRecordset(1);
        RunBase();
    } catch (...) {
        CloseInternal();
        if (r.owned) {
            r.owned.reset();
            m_pDatabase = nullptr;
        }
        throw;
    }
}

void CDaoRecordset::RunBase() {
    Impl& r = *m_impl;
    r.find.reset();
    r.cur = r.base.get();
    sqlite3_reset(r.cur);
    if (r.table.empty()) {
        r.MapColumns(r.cur);
    }
    r.deleted = false;
    r.bof = false;
    r.Step();
    r.bof = r.eof;
}

void CDaoRecordset::Close() {
    CloseInternal();
}

void CDaoRecordset::CloseInternal(bool fromDatabase) {
    Impl& r = *m_impl;
    if (!r.open) {
        if (r.owned && !fromDatabase) {
            r.owned.reset();
            m_pDatabase = nullptr;
        }
        return;
    }
    r.editMode = dbEditNone;
    r.saved.clear();
    r.cur = nullptr;
    r.base.reset();
    r.find.reset();
    r.insert.reset();
    r.update.reset();
    r.remove.reset();
    r.database->Detach(this);
    r.database = nullptr;
    r.open = false;
    r.eof = r.bof = true;
    r.deleted = false;
    AddOpenRecordset(-1);
    // The database the set opened for itself goes with it, unless that database is the one
    // closing the set (it is then destroyed with the set's next Close, Open or destruction).
    if (r.owned && !fromDatabase) {
        r.owned.reset();
        m_pDatabase = nullptr;
    }
}

BOOL CDaoRecordset::IsOpen() const {
    return m_impl->open ? TRUE : FALSE;
}

void CDaoRecordset::RequireOpen() const {
    if (!m_impl->open) {
        Raise(DAO_ERR_OBJECT_INVALID, kSourceRecordset,
              u"Object invalid or no longer set: the recordset is not open.",
              AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    }
}

BOOL CDaoRecordset::IsEOF() const {
    RequireOpen();
    return m_impl->eof ? TRUE : FALSE;
}

BOOL CDaoRecordset::IsBOF() const {
    RequireOpen();
    return m_impl->bof ? TRUE : FALSE;
}

BOOL CDaoRecordset::IsDeleted() const {
    RequireOpen();
    return m_impl->deleted ? TRUE : FALSE;
}

void CDaoRecordset::MoveFirst() {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    DropPendingEdit();
    RunBase();
    if (m_impl->eof) {
        Raise(DAO_ERR_NO_CURRENT_RECORD, kSourceRecordset, u"No current record.");
    }
}

void CDaoRecordset::MoveNext() {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    DropPendingEdit();
    Impl& r = *m_impl;
    if (r.eof) {
        Raise(DAO_ERR_NO_CURRENT_RECORD, kSourceRecordset, u"No current record.");
    }
    r.deleted = false;
    r.bof = false;
    r.Step();
}

void CDaoRecordset::Requery() {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    DropPendingEdit();
    Impl& r = *m_impl;
    if (m_strFilter != r.builtFilter || m_strSort != r.builtSort) {
        Build();
    }
    RunBase();
}

BOOL CDaoRecordset::FindFirst(const CString& lpszFilter) {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    DropPendingEdit();
    Impl& r = *m_impl;
    const std::u16string text = r.SelectText(m_strFilter, m_strSort, lpszFilter.view());
    Statement statement =
        Prepare(r.Db(), TranslateAccessSql(text), r.database->GetName(), kSourceRecordset);
    r.MapColumns(statement.get());
    const int flag = sqlite3_column_count(statement.get()) - 1;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) {
            // No match: the set stays on the row it was on (the columns of the walking
            // statement are the same, so the mapping stands).
            if (r.cur != nullptr) {
                r.MapColumns(r.cur);
            }
            return FALSE;
        }
        if (rc != SQLITE_ROW) {
            if (r.cur != nullptr) {
                r.MapColumns(r.cur);
            }
            RaiseEngine(r.Db(), rc, r.database->GetName(), kSourceRecordset);
        }
        if (sqlite3_column_int64(statement.get(), flag) != 0) {
            break;
        }
    }
    r.find = std::move(statement);
    r.cur = r.find.get();
    r.eof = false;
    r.bof = false;
    r.deleted = false;
    r.ReadRow(r.cur);
    return TRUE;
}

CString CDaoRecordset::GetSQL() const {
    return m_impl->sql;
}
