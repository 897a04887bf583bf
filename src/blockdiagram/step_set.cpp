#include "src/blockdiagram/step_set.h"

#include "src/recordsets/recordset_open.h"

IMPLEMENT_DYNAMIC(CStepSet, CDaoRecordset)

CStepSet::CStepSet(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
    m_nFields = 28;
    m_nDefaultType = dbOpenDynaset;
}

CStepSet::~CStepSet() = default;

CString CStepSet::GetDefaultDBName() {
    return u"D:\\temp\\Step.tmp";
}

CString CStepSet::GetDefaultSQL() {
    return u"[Step]";
}

void CStepSet::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, u"[StepID]", m_StepID);
    DFX_Text(pFX, u"[StepName]", m_StepName);
    DFX_Text(pFX, u"[StepVersionName]", m_StepVersionName);
    DFX_Text(pFX, u"[Description]", m_Description);
    DFX_Long(pFX, u"[KeyInputIntermediateID]", m_KeyInputIntermediateID);
    DFX_Long(pFX, u"[KeyOutputIntermediateID]", m_KeyOutputIntermediateID);
    DFX_Long(pFX, u"[PlantID]", m_PlantID);
    DFX_Double(pFX, u"[ProductFactor]", m_ProductFactor);
    DFX_Text(pFX, u"[VisioDocument]", m_VisioDocument);
    DFX_Long(pFX, u"[InputIntermediate2ID]", m_InputIntermediate2ID);
    DFX_Long(pFX, u"[InputIntermediate3ID]", m_InputIntermediate3ID);
    DFX_Long(pFX, u"[OutputIntermediate2ID]", m_OutputIntermediate2ID);
    DFX_Long(pFX, u"[OutputIntermediate3ID]", m_OutputIntermediate3ID);
    DFX_Double(pFX, u"[II2ProductFactor]", m_II2ProductFactor);
    DFX_Double(pFX, u"[II3Productfactor]", m_II3Productfactor);
    DFX_Double(pFX, u"[OI2ProductFactor]", m_OI2ProductFactor);
    DFX_Double(pFX, u"[OI3Productfactor]", m_OI3Productfactor);
    DFX_Double(pFX, u"[BatchSize]", m_BatchSize);
    DFX_Bool(pFX, u"[CleaningFlag]", m_CleaningFlag);
    DFX_Double(pFX, u"[ReadDataTime]", m_ReadDataTime);
    DFX_Double(pFX, u"[SimulationTime]", m_SimulationTime);
    DFX_Double(pFX, u"[PotentialBatchSize]", m_PotentialBatchSize);
    DFX_Double(pFX, u"[ScaleFactor]", m_ScaleFactor);
    DFX_Text(pFX, u"[ReactionText]", m_ReactionText);
    DFX_Double(pFX, u"[AverageBatchTime]", m_AverageBatchTime);
    DFX_Double(pFX, u"[AverageCycleTime]", m_AverageCycleTime);
    DFX_Double(pFX, u"[CampaignTime]", m_CampaignTime);
    DFX_Double(pFX, u"[ProductYield]", m_ProductYield);
}

BOOL CStepSet::OpenOn(CDaoDatabase* database) {
    return OpenRecordsetOn(*this, database, RecordsetOpenForm::OpenOnce,
                           RecordsetErrors::MessageBox)
               ? TRUE
               : FALSE;
}
