#include "src/options/equip_serial_save.h"

#include "platform/afx/exceptions.h"

void CEquipSerialSave::SerialCell(CVisioShape& shape, CString& text, short column, short row,
                                  short section) {
    (void)shape;
    (void)text;
    (void)column;
    (void)row;
    (void)section;
    throw CNotSupportedException(CString(u"Storing Visio shape cells is not available"));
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
