#include "src/recordsets/recordset_open.h"

#include "platform/ui/message_box.h"

namespace {

bool Failed(const CDaoException& e, RecordsetErrors errors) {
    if (errors == RecordsetErrors::MessageBox) {
        AfxMessageBox(e.m_pErrorInfo != nullptr ? e.m_pErrorInfo->m_strDescription : CString());
    }
    return false;
}

}  // namespace

bool OpenRecordsetOn(CDaoRecordset& set, CDaoDatabase* database, RecordsetOpenForm form,
                     RecordsetErrors errors) {
    if (set.IsOpen()) {
        if (form == RecordsetOpenForm::OpenOnce &&
            (database == nullptr || database == set.m_pDatabase)) {
            return true;
        }
        if (set.m_pDatabase == database) {
            try {
                set.Requery();
                return true;
            } catch (CDaoException& e) {
                return Failed(e, errors);
            }
        }
        set.Close();
    }
    if (database == nullptr || !database->IsOpen()) {
        return false;
    }
    set.m_pDatabase = database;
    try {
        set.Open(AFX_DAO_USE_DEFAULT_TYPE, nullptr, 0);
        return true;
    } catch (CDaoException& e) {
        return Failed(e, errors);
    }
}
