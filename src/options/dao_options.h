#pragma once
// CDaoOptions: the recordset over the VisOptions table of a project's layout database, one row
// per option (Property: the option key or any other text; Value: its text form). It binds the
// two text columns and opens as a dynaset over the whole table.
//
// OpenOn attaches the set to an open database and opens it, or requeries it when it is already
// open on that database. It never raises: every database error of its own open or requery is
// discarded and answered with false, so a missing table simply reads as no rows.

#include "platform/dao/dao.h"

class CDaoOptions : public CDaoRecordset {
    DECLARE_DYNAMIC(CDaoOptions)
public:
    // Every caller passes no database and hands one to OpenOn.
    explicit CDaoOptions(CDaoDatabase* pDatabase = nullptr);
    ~CDaoOptions() override;

    // True when the set is open on database and stands on its first row (or at its end when the
    // table is empty); false when database is null or not open, or the open or requery failed.
    bool OpenOn(CDaoDatabase* database);

    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    CString m_Property;
    CString m_Value;
};
