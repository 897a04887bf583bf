#pragma once
// CDaoDatabase: one open database file, in the shape of the class library's DAO database class.
//
// A database is a SQLite file named by a Windows path (mapped with MapWindowsPath). Open takes
// the file shared or exclusive (see dao_lock.h: an exclusive open fails while anyone has the
// file open, any open fails while someone has it exclusively, in this process or another), read
// only or not, and a connect string whose ";PWD=" passes the gate of a password protected
// database (see dao_security.h). Every engine error raises CDaoException.
//
// Transactions: BeginTrans, CommitTrans and Rollback act on this database (DAO keeps them on the
// workspace; the component has one database per workspace, so they live here). They nest:
// an inner BeginTrans starts a savepoint that its CommitTrans keeps and its Rollback undoes.
// Close rolls back a transaction still open. Recordsets and query definitions on the database
// may stay open across a commit or a rollback.
//
// Closing a database closes every recordset and query definition still open on it; their
// objects stay valid and can be opened again. The destructor closes the database.

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/dao/dao_constants.h"

class CDaoRecordset;
class CDaoQueryDef;
struct sqlite3;

class CDaoDatabase : public CObject {
    DECLARE_DYNAMIC(CDaoDatabase)
public:
    CDaoDatabase();
    ~CDaoDatabase() override;
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Creates a new database file and leaves it open (shared, read-write). The locale text may
    // carry ";pwd=" and a password (dbLangGeneral + u";pwd=secret"): the new database is then
    // password protected and made for its owner alone (mode 0600; the gate does not encrypt, see
    // dao_security.h). Raises CDaoException when the file exists already
    // (DAO_ERR_DATABASE_EXISTS) or cannot be made. dwOptions is accepted and has no effect.
    virtual void Create(const CString& lpszName, const CString& lpszLocale = dbLangGeneral,
                        int dwOptions = 0);

    // Opens a database file. The name is a Windows path; when it is empty, the connect string's
    // DATABASE= names the file. The connect string's PWD= is the password; it is needed only
    // for a protected database and ignored for another.
    virtual void Open(const CString& lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                      const CString& lpszConnect = u"");
    virtual void Close();

    BOOL IsOpen() const;
    // The name as it was given to Open or Create (empty when closed).
    CString GetName() const;
    // TRUE when the database is open for writing (not read only, file writable).
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }
    BOOL IsExclusive() const;

    // Runs one statement that returns no rows (see dao.h for the SQL the layer accepts). A
    // statement that returns rows raises DAO_ERR_SELECT_EXECUTED; text after the first
    // statement raises DAO_ERR_TEXT_AFTER_STATEMENT. Options: see dao_constants.h.
    void Execute(const CString& lpszSQL, int nOptions = dbFailOnError);
    // Records changed by the last Execute.
    long GetRecordsAffected() const;

    // Runs a script of several statements, such as a schema file. Not a DAO operation: the host
    // and the tests build databases with it.
    void ExecuteScript(const CString& sql);

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    // Transactions begun and not yet committed or rolled back.
    int GetTransactionDepth() const;

    // Changes the password of a database open exclusively: oldPassword must pass its gate (any
    // text does when it has none); an empty newPassword removes the gate.
    void NewPassword(const CString& oldPassword, const CString& newPassword);

private:
    friend class CDaoRecordset;
    friend class CDaoQueryDef;
    struct Impl;

    sqlite3* Handle() const;
    void Attach(CDaoRecordset* recordset);
    void Detach(CDaoRecordset* recordset);
    void Attach(CDaoQueryDef* queryDef);
    void Detach(CDaoQueryDef* queryDef);
    void RequireOpen(const char16_t* source) const;
    void OpenFile(const CString& name, bool exclusive, bool readOnly, const CString& connect,
                  bool create, const CString& locale);

    std::unique_ptr<Impl> m_impl;
};
