#include "src/layout/dao_vis_equipment.h"

#include "src/recordsets/recordset_open.h"

IMPLEMENT_DYNAMIC(CDaoVisEquipment, CDaoRecordset)

CDaoVisEquipment::CDaoVisEquipment(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
    m_nFields = 15;
    m_nDefaultType = dbOpenDynaset;
}

CDaoVisEquipment::~CDaoVisEquipment() = default;

CString CDaoVisEquipment::GetDefaultDBName() {
    // A development path; every open in the component passes an open database instead.
    return u"I:\\ZEVador\\databases\\VisioSave.mdb";
}

CString CDaoVisEquipment::GetDefaultSQL() {
    return u"[VisEquipment]";
}

void CDaoVisEquipment::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Long(pFX, u"[EquipmentID]", m_EquipmentID);
    DFX_Text(pFX, u"[Fill_visFillBkgnd]", m_Fill_visFillBkgnd);
    DFX_Text(pFX, u"[Fill_visFillForegnd]", m_Fill_visFillForegnd);
    DFX_Text(pFX, u"[Fill_visFillPattern]", m_Fill_visFillPattern);
    DFX_Text(pFX, u"[Line_visLineColor]", m_Line_visLineColor);
    DFX_Text(pFX, u"[Line_visLineWeight]", m_Line_visLineWeight);
    DFX_Text(pFX, u"[Shape_visXFormHeight]", m_Shape_visXFormHeight);
    DFX_Text(pFX, u"[Shape_visXFormPinX]", m_Shape_visXFormPinX);
    DFX_Text(pFX, u"[Shape_visXFormPinY]", m_Shape_visXFormPinY);
    DFX_Text(pFX, u"[Shape_visXFormWidth]", m_Shape_visXFormWidth);
    DFX_Text(pFX, u"[Text_visXFormPinX]", m_Text_visXFormPinX);
    DFX_Text(pFX, u"[Text_visXFormPinY]", m_Text_visXFormPinY);
    DFX_Long(pFX, u"[VisPageNumber]", m_VisPageNumber);
    DFX_Short(pFX, u"[ShapeType]", m_ShapeType);
    DFX_Long(pFX, u"[ShapeIndex]", m_ShapeIndex);
}

bool CDaoVisEquipment::OpenOn(CDaoDatabase* database) {
    return OpenRecordsetOn(*this, database, RecordsetOpenForm::OpenOrRequery,
                           RecordsetErrors::Silent);
}
