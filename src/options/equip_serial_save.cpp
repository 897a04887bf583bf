#include "src/options/equip_serial_save.h"

#include "src/visio/visio_shape.h"

void CEquipSerialSave::SerialCell(CVisioShape& shape, CString& text, short column, short row,
                                  short section) {
    // Without a shape or a cell the formula stays empty; the calls' results are not needed.
    CComBSTR formula;
    if (shape.IsSet()) {
        CVisioCell cell;
        shape.CellsSRC(section, row, column, cell);
        cell.getFormula(formula);
    }
    text = CString(formula.view());
}

void CEquipSerialSave::SerialBool(StringHash& map, bool& field, const CString& key) {
    map.GetOrInsert(key) = CString(field ? u"TRUE" : u"FALSE");
}

void CEquipSerialSave::SerialInt(StringHash& map, int& field, const CString& key) {
    map.GetOrInsert(key).Format(u"%d", field);
}

void CEquipSerialSave::SerialDouble(StringHash& map, double& field, const CString& key) {
    map.GetOrInsert(key).Format(u"%f", field);
}
