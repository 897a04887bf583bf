#include "src/blockdiagram/report_options.h"

#include "src/recordsets/recordset_open.h"

IMPLEMENT_DYNAMIC(CReportOptions, CDaoRecordset)

CReportOptions::CReportOptions(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
    m_nFields = 2;
    m_nDefaultType = dbOpenDynaset;
}

CReportOptions::~CReportOptions() = default;

CString CReportOptions::GetDefaultDBName() {
    return u"D:\\Release1.2\\Examples\\Examples.prj";
}

CString CReportOptions::GetDefaultSQL() {
    return u"[ReportOptions]";
}

void CReportOptions::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, u"[ReportID]", m_ReportID);
    DFX_Long(pFX, u"[VersionID]", m_VersionID);
}

BOOL CReportOptions::OpenOn(CDaoDatabase* database) {
    return OpenRecordsetOn(*this, database, RecordsetOpenForm::OpenOrRequery,
                           RecordsetErrors::MessageBox)
               ? TRUE
               : FALSE;
}
