#include "src/layout/shape_serializer.h"

#include "src/layout/dao_vis_equipment.h"
#include "src/options/equip_serial.h"
#include "src/visio/visio_constants.h"
#include "src/visio/visio_shape.h"

void SerializeShape(CVisioShape& shape, CDaoVisEquipment& record, CEquipSerial& serializer) {
    const struct {
        CString CDaoVisEquipment::*field;
        short row;
        short column;
    } cells[] = {
        {&CDaoVisEquipment::m_Shape_visXFormPinX, visRowXFormOut, visXFormPinX},
        {&CDaoVisEquipment::m_Shape_visXFormPinY, visRowXFormOut, visXFormPinY},
        {&CDaoVisEquipment::m_Shape_visXFormWidth, visRowXFormOut, visXFormWidth},
        {&CDaoVisEquipment::m_Shape_visXFormHeight, visRowXFormOut, visXFormHeight},
        {&CDaoVisEquipment::m_Text_visXFormPinX, visRowTextXForm, visXFormTxtPinX},
        {&CDaoVisEquipment::m_Text_visXFormPinY, visRowTextXForm, visXFormTxtPinY},
        {&CDaoVisEquipment::m_Line_visLineWeight, visRowLine, visLineWeight},
        {&CDaoVisEquipment::m_Line_visLineColor, visRowLine, visLineColor},
        {&CDaoVisEquipment::m_Fill_visFillBkgnd, visRowFill, visFillBkgnd},
        {&CDaoVisEquipment::m_Fill_visFillPattern, visRowFill, visFillPattern},
        {&CDaoVisEquipment::m_Fill_visFillForegnd, visRowFill, visFillForegnd},
    };
    for (const auto& cell : cells) {
        serializer.SerialCell(shape, record.*cell.field, cell.column, cell.row, visSectionObject);
    }
}

void SerializePage(CVisioShape& pageSheet, CDaoVisEquipment& record, CEquipSerial& serializer) {
    const struct {
        CString CDaoVisEquipment::*field;
        short column;
    } cells[] = {
        {&CDaoVisEquipment::m_Fill_visFillBkgnd, visPageWidth},
        {&CDaoVisEquipment::m_Fill_visFillForegnd, visPageHeight},
        {&CDaoVisEquipment::m_Fill_visFillPattern, visPageScale},
        {&CDaoVisEquipment::m_Line_visLineColor, visPageDrawingScale},
    };
    for (const auto& cell : cells) {
        serializer.SerialCell(pageSheet, record.*cell.field, cell.column, visRowPage,
                              visSectionObject);
    }
}
