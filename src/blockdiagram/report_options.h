#pragma once
// CReportOptions: the recordset over the ReportOptions table of the projects database: which
// version of each report the project uses. Callers open it without a filter and find each
// report with FindFirst("ReportID = %d").

#include "platform/dao/dao.h"

class CReportOptions : public CDaoRecordset {
    DECLARE_DYNAMIC(CReportOptions)
public:
    explicit CReportOptions(CDaoDatabase* pDatabase = nullptr);
    ~CReportOptions() override;

    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // Opens on database, or requeries when already open on it: 1 on success, 0 on failure
    // (see OpenRecordsetOn).
    BOOL OpenOn(CDaoDatabase* database);

    long m_ReportID = 0;
    long m_VersionID = 0;
};
