#pragma once
// CDaoQueryDef: a statement prepared on a database and run with Execute, in the shape of the
// class library's DAO query definition. Only temporary query definitions exist here: Create
// takes no name (a name raises CNotSupportedException, since nothing is saved in the
// database). The statement is one that returns no rows (see dao.h for the SQL accepted).
//
//   CDaoQueryDef q(&database);
//   q.Create();
//   q.SetSQL(u"DELETE FROM [VisOptions] WHERE [Property] = 'x'");
//   q.Execute(dbFailOnError);
//   long n = q.GetRecordsAffected();
//   q.Close();

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/dao/dao_constants.h"

class CDaoDatabase;

class CDaoQueryDef : public CObject {
    DECLARE_DYNAMIC(CDaoQueryDef)
public:
    explicit CDaoQueryDef(CDaoDatabase* pDatabase);
    ~CDaoQueryDef() override;
    CDaoQueryDef(const CDaoQueryDef&) = delete;
    CDaoQueryDef& operator=(const CDaoQueryDef&) = delete;

    // Opens a temporary query definition on the database (which must be open), with the
    // statement when one is given.
    virtual void Create(const char16_t* lpszName = nullptr, const char16_t* lpszSQL = nullptr);
    virtual void Close();
    BOOL IsOpen() const;

    void SetSQL(const CString& lpszSQL);
    CString GetSQL() const;

    // Runs the statement. Every failure raises CDaoException and changes nothing; a statement
    // that returns rows raises DAO_ERR_SELECT_EXECUTED.
    virtual void Execute(int nOptions = dbFailOnError);
    // Records changed by the last Execute.
    long GetRecordsAffected() const;

    CDaoDatabase* m_pDatabase;

private:
    friend class CDaoDatabase;
    bool m_open = false;
    CString m_sql;
    long m_affected = 0;
};
