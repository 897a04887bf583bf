#pragma once
// CDaoVisEquipment: the recordset over the VisEquipment table of a project's layout database,
// one row per saved diagram shape: its equipment, the Visio cell formulas of its position,
// size, text position, line and fill, its page, its kind (ShapeType) and its index. The
// component only reads it, to learn which stream kinds the saved layout holds.
//
// OpenOn behaves as CDaoOptions::OpenOn does: open, or requery when already open on the same
// database; every database error of that open or requery is discarded and answered with false.

#include "platform/dao/dao.h"

class CDaoVisEquipment : public CDaoRecordset {
    DECLARE_DYNAMIC(CDaoVisEquipment)
public:
    explicit CDaoVisEquipment(CDaoDatabase* pDatabase = nullptr);
    ~CDaoVisEquipment() override;

    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // True when the set is open on database; false when database is null or not open, or the
    // open or requery failed (no message).
    bool OpenOn(CDaoDatabase* database);

    long m_EquipmentID = 0;
    CString m_Fill_visFillBkgnd;
    CString m_Fill_visFillForegnd;
    CString m_Fill_visFillPattern;
    CString m_Line_visLineColor;
    CString m_Line_visLineWeight;
    CString m_Shape_visXFormHeight;
    CString m_Shape_visXFormPinX;
    CString m_Shape_visXFormPinY;
    CString m_Shape_visXFormWidth;
    CString m_Text_visXFormPinX;
    CString m_Text_visXFormPinY;
    long m_VisPageNumber = 0;
    short m_ShapeType = 0;
    long m_ShapeIndex = 0;
};
