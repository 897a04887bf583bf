#include "src/options/dao_options.h"

#include "src/recordsets/recordset_open.h"

IMPLEMENT_DYNAMIC(CDaoOptions, CDaoRecordset)

CDaoOptions::CDaoOptions(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
    m_nFields = 2;
    m_nDefaultType = dbOpenDynaset;
}

CDaoOptions::~CDaoOptions() = default;

CString CDaoOptions::GetDefaultDBName() {
    // A development path; every open in the component passes an open database instead.
    return u"I:\\ZEVador\\databases\\VisioSave.mdb";
}

CString CDaoOptions::GetDefaultSQL() {
    return u"[VisOptions]";
}

void CDaoOptions::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, u"[Property]", m_Property);
    DFX_Text(pFX, u"[Value]", m_Value);
}

bool CDaoOptions::OpenOn(CDaoDatabase* database) {
    return OpenRecordsetOn(*this, database, RecordsetOpenForm::OpenOrRequery,
                           RecordsetErrors::Silent);
}
