#include "src/blockdiagram/text_recipe_set.h"

#include "src/recordsets/recordset_open.h"

IMPLEMENT_DYNAMIC(CTextRecipeSet, CDaoRecordset)

CTextRecipeSet::CTextRecipeSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
    m_nFields = 2;
    m_nDefaultType = dbOpenDynaset;
}

CTextRecipeSet::~CTextRecipeSet() = default;

CString CTextRecipeSet::GetDefaultDBName() {
    return u"D:\\temp\\Step.tmp";
}

CString CTextRecipeSet::GetDefaultSQL() {
    return u"[TextRecipe]";
}

void CTextRecipeSet::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, u"[Label]", m_Label, AFX_DAO_TEXT_DEFAULT_SIZE, AFX_DAO_ENABLE_FIELD_CACHE);
    DFX_Text(pFX, u"[UnitProcedureName]", m_UnitProcedureName, AFX_DAO_TEXT_DEFAULT_SIZE,
             AFX_DAO_ENABLE_FIELD_CACHE);
}

BOOL CTextRecipeSet::OpenOn(CDaoDatabase* database) {
    return OpenRecordsetOn(*this, database, RecordsetOpenForm::OpenOrRequery,
                           RecordsetErrors::MessageBox)
               ? TRUE
               : FALSE;
}
