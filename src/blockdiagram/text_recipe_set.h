#pragma once
// CTextRecipeSet: the recordset over the TextRecipe table of a step database, binding the label
// and the unit procedure name. Callers select a unit procedure with the filter
// "Type = 'Unit Procedure' AND ID = <id>" before opening; Type and ID are not bound.

#include "platform/dao/dao.h"

class CTextRecipeSet : public CDaoRecordset {
    DECLARE_DYNAMIC(CTextRecipeSet)
public:
    explicit CTextRecipeSet(CDaoDatabase* pDatabase = nullptr);
    ~CTextRecipeSet() override;

    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // Opens on database, or requeries when already open on it: 1 on success, 0 on failure
    // (see OpenRecordsetOn).
    BOOL OpenOn(CDaoDatabase* database);

    CString m_Label;
    CString m_UnitProcedureName;
};
