#include "src/paths/sql.h"

#include "platform/ui/message_box.h"

namespace {

// Runs the statement on a temporary query definition; answers the records it affected, or -1
// after a database error.
long Run(CDaoDatabase* database, const CString& sql, BOOL showErrors) {
    CDaoQueryDef query(database);
    try {
        query.Create(nullptr, nullptr);
        query.SetSQL(sql);
        query.Execute(dbFailOnError);
        const long affected = query.GetRecordsAffected();
        query.Close();
        return affected;
    } catch (CDaoException& e) {
        if (showErrors) {
            AfxMessageBox(e.m_pErrorInfo->m_strDescription);
        }
        query.Close();
        return -1;
    }
}

}  // namespace

BOOL ExecuteSQL(CDaoDatabase* database, const CString& sql, BOOL showErrors) {
    return Run(database, sql, showErrors) >= 0 ? TRUE : FALSE;
}

long ExecuteSQLCount(CDaoDatabase* database, const CString& sql, BOOL showErrors) {
    return Run(database, sql, showErrors);
}
