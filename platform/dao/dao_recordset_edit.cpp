// Changing a recordset's table: AddNew, Edit, Update, CancelUpdate and Delete, the edit
// mode, and the checks that come before a change.

#include <string>

#include "platform/dao/dao_recordset_internal.h"

using namespace dao_detail;

int CDaoRecordset::Impl::RunChange(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        RaiseEngine(Db(), rc, database->GetName(), kSourceRecordset);
    }
    return sqlite3_changes(Db());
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

void CDaoRecordset::DropPendingEdit() {
    Impl& r = *m_impl;
    if (r.editMode != dbEditNone) {
        r.RestoreMembers();
        r.editMode = dbEditNone;
    }
}

BOOL CDaoRecordset::CanUpdate() const {
    const Impl& r = *m_impl;
    return r.open && r.updatable && r.database->CanUpdate() ? TRUE : FALSE;
}

int CDaoRecordset::GetEditMode() const {
    return m_impl->editMode;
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
