#pragma once
// CStepSet: the recordset over the Step table of a step database, with all 28 columns of the
// step record bound. Callers open it without a filter and read the step's name and version
// name from its first row.

#include "platform/dao/dao.h"

class CStepSet : public CDaoRecordset {
    DECLARE_DYNAMIC(CStepSet)
public:
    explicit CStepSet(CDaoDatabase* pDatabase = nullptr);
    ~CStepSet() override;

    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // Opens on database: 1 on success, 0 on failure (see OpenRecordsetOn). A set that is
    // already open on that same database answers 1 at once and is not requeried.
    BOOL OpenOn(CDaoDatabase* database);

    long m_StepID = 0;
    CString m_StepName;
    CString m_StepVersionName;
    CString m_Description;
    long m_KeyInputIntermediateID = 0;
    long m_KeyOutputIntermediateID = 0;
    long m_PlantID = 0;
    double m_ProductFactor = 0.0;
    CString m_VisioDocument;
    long m_InputIntermediate2ID = 0;
    long m_InputIntermediate3ID = 0;
    long m_OutputIntermediate2ID = 0;
    long m_OutputIntermediate3ID = 0;
    double m_II2ProductFactor = 0.0;
    double m_II3Productfactor = 0.0;
    double m_OI2ProductFactor = 0.0;
    double m_OI3Productfactor = 0.0;
    double m_BatchSize = 0.0;
    BOOL m_CleaningFlag = FALSE;
    double m_ReadDataTime = 0.0;
    double m_SimulationTime = 0.0;
    double m_PotentialBatchSize = 0.0;
    double m_ScaleFactor = 0.0;
    CString m_ReactionText;
    double m_AverageBatchTime = 0.0;
    double m_AverageCycleTime = 0.0;
    double m_CampaignTime = 0.0;
    double m_ProductYield = 0.0;
};
