#include "platform/dao/dao_recordset.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_field_exchange.h"
#include "platform/dao/dao_internal.h"

using namespace dao_detail;

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace {

using Kind = CDaoFieldExchange::Binding::Kind;

struct Field {
    Kind kind;
    void* value;
    std::u16string name;  // as bound, brackets included
    int column = -1;      // index in the walking statement's result
    std::string utf8;     // the text written by the last Update
};

// A member's value kept across AddNew or Edit.
struct SavedValue {
    CString text;
    long long integer = 0;
    double real = 0.0;
};

std::u16string Unbracketed(std::u16string_view name) {
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
        name = name.substr(1, name.size() - 2);
    }
    return std::u16string(name);
}

std::u16string Bracketed(std::u16string_view name) {
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
        return std::u16string(name);
    }
    return u"[" + std::u16string(name) + u"]";
}

bool SameNameNoCase(std::u16string_view a, const char* utf8) {
    const CString b = CString::FromUtf8(utf8 != nullptr ? utf8 : "");
    return CString(a).CompareNoCase(b) == 0;
}

long long CheckedInteger(sqlite3_stmt* st, int column, long long low, long long high,
                         const std::u16string& name) {
    const long long v = sqlite3_column_int64(st, column);
    if (v < low || v > high) {
        Raise(
            DAO_ERR_NUMERIC_OVERFLOW, kSourceField,
            u"Numeric field overflow: the value of " + CString(name) + u" does not fit its field.");
    }
    return v;
}

}  // namespace

struct CDaoRecordset::Impl {
    bool open = false;
    CDaoDatabase* database = nullptr;  // the database the set is attached to
    std::unique_ptr<CDaoDatabase> owned;
    int type = dbOpenDynaset;
    bool readOnlyOption = false;
    bool updatable = false;
    std::u16string source;  // the table name or statement as given
    std::u16string table;   // without brackets; empty for a statement
    bool hasRowid = false;
    CString builtFilter;
    CString builtSort;
    CString sql;
    std::vector<Field> fields;

    Statement base;
    Statement find;
    sqlite3_stmt* cur = nullptr;
    Statement insert;
    Statement update;
    Statement remove;

    bool eof = true;
    bool bof = true;
    bool deleted = false;
    sqlite3_int64 rowid = 0;
    int editMode = dbEditNone;
    std::vector<SavedValue> saved;

    sqlite3* Db() const { return database->Handle(); }

    // The SELECT over the source with the current filter and sort, with an extra column after
    // the bound ones when extra is not empty.
    std::u16string SelectText(const CString& filter, const CString& sort,
                              std::u16string_view extra) const {
        std::u16string text = u"SELECT ";
        const bool isTable = !table.empty();
        if (isTable) {
            bool first = true;
            if (hasRowid) {
                text += u"rowid";
                first = false;
            }
            for (const Field& f : fields) {
                if (!first) {
                    text += u", ";
                }
                text += f.name;
                first = false;
            }
            if (first) {
                text += u"*";
            }
            if (!extra.empty()) {
                text += u", (";
                text += extra;
                text += u")";
            }
            text += u" FROM " + Bracketed(table);
        } else if (filter.IsEmpty() && sort.IsEmpty() && extra.empty()) {
            return source;
        } else {
            text += u"*";
            if (!extra.empty()) {
                text += u", (";
                text += extra;
                text += u")";
            }
            text += u" FROM (" + source + u")";
        }
        if (!filter.IsEmpty()) {
            text += u" WHERE (" + filter.str() + u")";
        }
        if (!sort.IsEmpty()) {
            text += u" ORDER BY " + sort.str();
            if (hasRowid) {
                text += u", rowid";
            }
        } else if (hasRowid) {
            text += u" ORDER BY rowid";
        }
        return text;
    }

    // Finds the bound columns in a prepared statement's result.
    void MapColumns(sqlite3_stmt* st) {
        if (!table.empty()) {
            const int first = hasRowid ? 1 : 0;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                fields[i].column = first + static_cast<int>(i);
            }
            return;
        }
        const int count = sqlite3_column_count(st);
        for (Field& f : fields) {
            const std::u16string bare = Unbracketed(f.name);
            f.column = -1;
            for (int c = 0; c < count; ++c) {
                if (SameNameNoCase(bare, sqlite3_column_name(st, c))) {
                    f.column = c;
                    break;
                }
            }
            if (f.column < 0) {
                Raise(DAO_ERR_ITEM_NOT_FOUND, kSourceRecordset,
                      u"Item not found in this collection: the statement returns no field " +
                          CString(u"'" + bare + u"'") + u".");
            }
        }
    }

    void ReadRow(sqlite3_stmt* st) {
        if (hasRowid) {
            rowid = sqlite3_column_int64(st, 0);
        }
        for (Field& f : fields) {
            const int c = f.column;
            switch (f.kind) {
                case Kind::Text: {
                    const unsigned char* text = sqlite3_column_text(st, c);
                    AssignFromUtf8(*static_cast<CString*>(f.value), text,
                                   sqlite3_column_bytes(st, c));
                    break;
                }
                case Kind::Long:
                    *static_cast<LONG*>(f.value) =
                        static_cast<LONG>(CheckedInteger(st, c, INT32_MIN, INT32_MAX, f.name));
                    break;
                case Kind::NativeLong:
                    *static_cast<long*>(f.value) =
                        static_cast<long>(CheckedInteger(st, c, INT32_MIN, INT32_MAX, f.name));
                    break;
                case Kind::Short:
                    *static_cast<short*>(f.value) =
                        static_cast<short>(CheckedInteger(st, c, SHRT_MIN, SHRT_MAX, f.name));
                    break;
                case Kind::Double:
                    *static_cast<double*>(f.value) = sqlite3_column_double(st, c);
                    break;
                case Kind::Bool: {
                    bool on = false;
                    switch (sqlite3_column_type(st, c)) {
                        case SQLITE_NULL:
                            break;
                        case SQLITE_FLOAT:
                            on = sqlite3_column_double(st, c) != 0.0;
                            break;
                        default:
                            on = sqlite3_column_int64(st, c) != 0;
                            break;
                    }
                    *static_cast<BOOL*>(f.value) = on ? TRUE : FALSE;
                    break;
                }
            }
        }
    }

    // Steps the walking statement to its next row, or to the end.
    void Step() {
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

    void BindMembers(sqlite3_stmt* st) {
        int index = 1;
        for (Field& f : fields) {
            switch (f.kind) {
                case Kind::Text:
                    f.utf8.clear();
                    AppendUtf8(f.utf8, static_cast<CString*>(f.value)->view());
                    sqlite3_bind_text(st, index, f.utf8.data(), static_cast<int>(f.utf8.size()),
                                      SQLITE_STATIC);
                    break;
                case Kind::Long:
                    sqlite3_bind_int(st, index, *static_cast<LONG*>(f.value));
                    break;
                case Kind::NativeLong: {
                    const long v = *static_cast<long*>(f.value);
                    if (v < INT32_MIN || v > INT32_MAX) {
                        Raise(DAO_ERR_NUMERIC_OVERFLOW, kSourceField,
                              u"Numeric field overflow: the value of " + CString(f.name) +
                                  u" does not fit its field.");
                    }
                    sqlite3_bind_int64(st, index, v);
                    break;
                }
                case Kind::Short:
                    sqlite3_bind_int(st, index, *static_cast<short*>(f.value));
                    break;
                case Kind::Double:
                    sqlite3_bind_double(st, index, *static_cast<double*>(f.value));
                    break;
                case Kind::Bool:
                    sqlite3_bind_int(st, index, *static_cast<BOOL*>(f.value) != FALSE ? -1 : 0);
                    break;
            }
            ++index;
        }
    }

    // Runs a prepared change statement once; answers the rows it changed.
    int RunChange(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            RaiseEngine(Db(), rc, database->GetName(), kSourceRecordset);
        }
        return sqlite3_changes(Db());
    }

    // Keeps the members' values; with take, takes them out (AddNew clears them anyway).
    void SaveMembers(bool take) {
        saved.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            SavedValue& s = saved[i];
            switch (f.kind) {
                case Kind::Text:
                    if (take) {
                        // Swapping keeps both texts' storage for the next AddNew.
                        std::swap(s.text, *static_cast<CString*>(f.value));
                    } else {
                        s.text = *static_cast<CString*>(f.value);
                    }
                    break;
                case Kind::Long:
                    s.integer = *static_cast<LONG*>(f.value);
                    break;
                case Kind::NativeLong:
                    s.integer = *static_cast<long*>(f.value);
                    break;
                case Kind::Short:
                    s.integer = *static_cast<short*>(f.value);
                    break;
                case Kind::Double:
                    s.real = *static_cast<double*>(f.value);
                    break;
                case Kind::Bool:
                    s.integer = *static_cast<BOOL*>(f.value);
                    break;
            }
        }
    }

    void RestoreMembers() {
        for (std::size_t i = 0; i < fields.size() && i < saved.size(); ++i) {
            const Field& f = fields[i];
            SavedValue& s = saved[i];
            switch (f.kind) {
                case Kind::Text:
                    std::swap(*static_cast<CString*>(f.value), s.text);
                    break;
                case Kind::Long:
                    *static_cast<LONG*>(f.value) = static_cast<LONG>(s.integer);
                    break;
                case Kind::NativeLong:
                    *static_cast<long*>(f.value) = static_cast<long>(s.integer);
                    break;
                case Kind::Short:
                    *static_cast<short*>(f.value) = static_cast<short>(s.integer);
                    break;
                case Kind::Double:
                    *static_cast<double*>(f.value) = s.real;
                    break;
                case Kind::Bool:
                    *static_cast<BOOL*>(f.value) = static_cast<BOOL>(s.integer);
                    break;
            }
        }
    }

    void ClearMembers() {
        for (const Field& f : fields) {
            switch (f.kind) {
                case Kind::Text:
                    static_cast<CString*>(f.value)->Empty();
                    break;
                case Kind::Long:
                    *static_cast<LONG*>(f.value) = 0;
                    break;
                case Kind::NativeLong:
                    *static_cast<long*>(f.value) = 0;
                    break;
                case Kind::Short:
                    *static_cast<short*>(f.value) = 0;
                    break;
                case Kind::Double:
                    *static_cast<double*>(f.value) = 0.0;
                    break;
                case Kind::Bool:
                    *static_cast<BOOL*>(f.value) = FALSE;
                    break;
            }
        }
    }

    std::u16string ColumnList() const {
        std::u16string text;
        for (const Field& f : fields) {
            if (!text.empty()) {
                text += u", ";
            }
            text += f.name;
        }
        return text;
    }
};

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
            r.fields.push_back(Field{b.kind, b.value, b.name, -1, std::string()});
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

void CDaoRecordset::Build() {
    Impl& r = *m_impl;
    sqlite3* db = r.Db();
    r.hasRowid = false;
    bool isView = false;
    if (!r.table.empty()) {
        Statement lookup = Prepare(db,
                                   "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
                                   "AND type IN ('table', 'view')",
                                   r.database->GetName(), kSourceRecordset);
        std::string name;
        AppendUtf8(name, r.table);
        sqlite3_bind_text(lookup.get(), 1, name.data(), static_cast<int>(name.size()),
                          SQLITE_STATIC);
        const int rc = sqlite3_step(lookup.get());
        if (rc == SQLITE_DONE) {
            Raise(DAO_ERR_TABLE_NOT_FOUND, kSourceRecordset,
                  u"The database engine cannot find the input table or query '" + CString(r.table) +
                      u"'. Make sure it exists and that its name is spelled correctly.");
        }
        if (rc != SQLITE_ROW) {
            RaiseEngine(db, rc, r.database->GetName(), kSourceRecordset);
        }
        isView = std::string_view(
                     reinterpret_cast<const char*>(sqlite3_column_text(lookup.get(), 0))) == "view";
        r.hasRowid = !isView;
    }
    r.updatable = !r.table.empty() && !isView && !r.readOnlyOption &&
                  (r.type == dbOpenDynaset || r.type == dbOpenTable);

    const std::u16string text = r.SelectText(m_strFilter, m_strSort, u"");
    Statement statement =
        Prepare(db, TranslateAccessSql(text), r.database->GetName(), kSourceRecordset, true);
    r.MapColumns(statement.get());
    r.find.reset();
    r.cur = nullptr;
    r.base = std::move(statement);
    r.sql = CString(text);
    r.builtFilter = m_strFilter;
    r.builtSort = m_strSort;
    // Change statements are made again for the new source when first needed.
    r.insert.reset();
    r.update.reset();
    r.remove.reset();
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

void CDaoRecordset::RequireUpdatable() const {
    if (!CanUpdate()) {
        Raise(DAO_ERR_READ_ONLY, kSourceRecordset,
              u"Cannot update. Database or object is read-only.");
    }
}

void CDaoRecordset::RequireCurrent() const {
    const Impl& r = *m_impl;
    if (r.eof || r.cur == nullptr) {
        Raise(DAO_ERR_NO_CURRENT_RECORD, kSourceRecordset, u"No current record.");
    }
    if (r.deleted) {
        Raise(DAO_ERR_RECORD_DELETED, kSourceRecordset, u"Record is deleted.");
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

void CDaoRecordset::DropPendingEdit() {
    Impl& r = *m_impl;
    if (r.editMode != dbEditNone) {
        r.RestoreMembers();
        r.editMode = dbEditNone;
    }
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

BOOL CDaoRecordset::CanUpdate() const {
    const Impl& r = *m_impl;
    return r.open && r.updatable && r.database->CanUpdate() ? TRUE : FALSE;
}

int CDaoRecordset::GetEditMode() const {
    return m_impl->editMode;
}

CString CDaoRecordset::GetSQL() const {
    return m_impl->sql;
}

void CDaoRecordset::AddNew() {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    RequireUpdatable();
    DropPendingEdit();
    Impl& r = *m_impl;
    r.SaveMembers(true);
    r.ClearMembers();
    r.editMode = dbEditAdd;
}

void CDaoRecordset::Edit() {
    RequireOpen();
    CountOperation(false, kSourceRecordset);
    RequireUpdatable();
    DropPendingEdit();
    RequireCurrent();
    Impl& r = *m_impl;
    r.SaveMembers(false);
    r.editMode = dbEditInProgress;
}

void CDaoRecordset::Update() {
    RequireOpen();
    CountOperation(true, kSourceRecordset);
    Impl& r = *m_impl;
    if (r.editMode == dbEditNone) {
        Raise(DAO_ERR_UPDATE_WITHOUT_EDIT, kSourceRecordset,
              u"Update or CancelUpdate without AddNew or Edit.");
    }
    RequireUpdatable();
    const CString& name = r.database->GetName();
    if (r.editMode == dbEditAdd) {
        if (!r.insert) {
            std::u16string text = u"INSERT INTO " + Bracketed(r.table);
            if (r.fields.empty()) {
                text += u" DEFAULT VALUES";
            } else {
                text += u" (" + r.ColumnList() + u") VALUES (";
                for (std::size_t i = 0; i < r.fields.size(); ++i) {
                    text += i == 0 ? u"?" : u", ?";
                }
                text += u")";
            }
            r.insert = Prepare(r.Db(), TranslateAccessSql(text), name, kSourceRecordset, true);
        }
        r.BindMembers(r.insert.get());
        r.RunChange(r.insert.get());
        r.RestoreMembers();
    } else {
        if (r.fields.empty()) {
            r.saved.clear();
            r.editMode = dbEditNone;
            return;
        }
        if (!r.update) {
            std::u16string text = u"UPDATE " + Bracketed(r.table) + u" SET ";
            for (std::size_t i = 0; i < r.fields.size(); ++i) {
                if (i > 0) {
                    text += u", ";
                }
                text += r.fields[i].name + u" = ?";
            }
            text += u" WHERE rowid = ?";
            r.update = Prepare(r.Db(), TranslateAccessSql(text), name, kSourceRecordset, true);
        }
        r.BindMembers(r.update.get());
        sqlite3_bind_int64(r.update.get(), static_cast<int>(r.fields.size()) + 1, r.rowid);
        if (r.RunChange(r.update.get()) == 0) {
            Raise(DAO_ERR_RECORD_DELETED, kSourceRecordset, u"Record is deleted.");
        }
        r.saved.clear();
    }
    r.editMode = dbEditNone;
}

void CDaoRecordset::CancelUpdate() {
    RequireOpen();
    if (m_impl->editMode == dbEditNone) {
        Raise(DAO_ERR_UPDATE_WITHOUT_EDIT, kSourceRecordset,
              u"Update or CancelUpdate without AddNew or Edit.");
    }
    DropPendingEdit();
}

void CDaoRecordset::Delete() {
    RequireOpen();
    CountOperation(true, kSourceRecordset);
    RequireUpdatable();
    DropPendingEdit();
    RequireCurrent();
    Impl& r = *m_impl;
    if (!r.remove) {
        const std::u16string text = u"DELETE FROM " + Bracketed(r.table) + u" WHERE rowid = ?";
        r.remove = Prepare(r.Db(), TranslateAccessSql(text), r.database->GetName(),
                           kSourceRecordset, true);
    }
    sqlite3_bind_int64(r.remove.get(), 1, r.rowid);
    if (r.RunChange(r.remove.get()) == 0) {
        r.deleted = true;
        Raise(DAO_ERR_RECORD_DELETED, kSourceRecordset, u"Record is deleted.");
    }
    r.deleted = true;
}
