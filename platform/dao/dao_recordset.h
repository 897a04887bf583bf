#pragma once
// CDaoRecordset: the rows of a table or a statement, walked one at a time, in the shape of the
// class library's DAO recordset class. A derived class binds its members to columns in
// DoFieldExchange (DFX_Text, DFX_Long, ... in dao_field_exchange.h), names its source in
// GetDefaultSQL and sets m_nFields to the number of bound columns.
//
// Opening builds the SELECT from the bound columns: for a table source ("[VisOptions]" or
// "VisOptions") "SELECT [col1], [col2], ... FROM [table]", then " WHERE (m_strFilter)" when
// a filter is set, then " ORDER BY m_strSort" when a sort is set; rows come in the table's
// insertion order (rowid) unless sorted, and rows that sort equal keep that order. A statement
// source ("SELECT ...") runs as written; with a filter or a sort it is wrapped as
// "SELECT * FROM (statement) WHERE (filter) ORDER BY sort". Bound columns are found in the
// result by name (brackets and case ignored).
//
// The walk is one prepared statement stepped forward: MoveNext reads the next row straight into
// the bound members and runs no query; MoveFirst and Requery run the statement again. After
// Open, MoveFirst, Requery or a successful FindFirst the set is on its first (matching) row, or
// at the end when there is none (IsEOF and IsBOF both TRUE for an empty set). The layer walks
// forward only: there is no MovePrev, MoveLast or Move(n).
//
// Updating (table sources only, opened as a dynaset or table, database not read only):
// - Delete removes the current row at once; the row stays deleted while the walk goes on and
//   MoveNext goes to the row after it. The bound members keep the deleted row's values.
// - AddNew clears the bound members (empty texts, zeros, FALSE); Update then inserts a row with
//   every bound column and the members return to the values they had before AddNew (the
//   current row does not change). The new row is the table's last one.
// - Edit keeps the members; Update writes every bound column to the current row.
// - Moving, FindFirst, Requery or Close during AddNew or Edit drop the pending change, as
//   CancelUpdate does.
// Rows inserted while a walk goes on may or may not be reached by that walk; a row that the
// walk has passed is never visited again before MoveFirst or Requery.
//
// Locks: while a set stands on a row (before its end), it holds SQLite's read lock on the file.
// Other users may read, and this database object may write, but other users' commits wait
// (DADERUD_DAO_LOCK_TIMEOUT_MS, then DAO_ERR_LOCKED) until the set reaches its end or closes.
//
// Values: DFX_Text reads any column as text (NULL as empty); DFX_Long and DFX_Short read 32-
// and 16-bit integers and raise DAO_ERR_NUMERIC_OVERFLOW for a value outside that range (NULL
// reads as 0); DFX_Double reads a double; DFX_Bool reads any nonzero value as TRUE and writes
// TRUE as -1 and FALSE as 0, as Access's Yes/No columns hold them.
//
// Without a database (m_pDatabase null) Open opens GetDefaultDBName() shared itself, and Close
// closes it again. Every error raises CDaoException; operations other than Open and Close on a
// recordset that is not open raise DAO_ERR_OBJECT_INVALID.

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/dao/dao_constants.h"

class CDaoDatabase;
class CDaoFieldExchange;

class CDaoRecordset : public CObject {
    DECLARE_DYNAMIC(CDaoRecordset)
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    ~CDaoRecordset() override;
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // nOpenType: dbOpenDynaset, dbOpenTable, dbOpenSnapshot (read only), dbOpenForwardOnly
    // (read only) or AFX_DAO_USE_DEFAULT_TYPE for m_nDefaultType. lpszSQL: a table name or a
    // SELECT statement; null or empty for GetDefaultSQL(). nOptions: dbReadOnly makes the set
    // read only; other options are accepted and change nothing.
    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char16_t* lpszSQL = nullptr,
                      int nOptions = 0);
    void Open(int nOpenType, const CString& sql, int nOptions = 0);
    virtual void Close();

    BOOL IsOpen() const;
    BOOL IsEOF() const;
    BOOL IsBOF() const;
    // TRUE after Delete until the set moves.
    BOOL IsDeleted() const;

    void MoveFirst();
    void MoveNext();
    // Runs the query again (with m_strFilter and m_strSort as they are now) and goes to its
    // first row.
    virtual void Requery();
    // Goes to the first row, in the set's order, that also satisfies the criteria (an Access
    // expression such as "ReportID = 105") and answers TRUE; the walk then goes on from there.
    // When no row matches it answers FALSE and the set stays where it was.
    BOOL FindFirst(const CString& lpszFilter);

    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void Delete();
    virtual void CancelUpdate();
    int GetEditMode() const;

    BOOL CanUpdate() const;
    BOOL CanAppend() const { return CanUpdate(); }
    // The statement the set runs (after Open).
    CString GetSQL() const;

    virtual CString GetDefaultDBName();
    virtual CString GetDefaultSQL();
    virtual void DoFieldExchange(CDaoFieldExchange* pFX);

    CDaoDatabase* m_pDatabase;
    CString m_strFilter;
    CString m_strSort;
    int m_nFields = 0;
    int m_nParams = 0;
    int m_nDefaultType = dbOpenDynaset;

private:
    friend class CDaoDatabase;
    struct Impl;

    // Closes the set; fromDatabase: its database is closing it (and must not be destroyed).
    void CloseInternal(bool fromDatabase = false);
    void RequireOpen() const;
    void RequireUpdatable() const;
    void RequireCurrent() const;
    void Build();
    void RunBase();
    void DropPendingEdit();

    std::unique_ptr<Impl> m_impl;
};
