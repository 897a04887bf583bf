#include "src/options/equip_serial_load.h"

#include "platform/afx/exceptions.h"
#include "src/options/option_text.h"

void CEquipSerialLoad::SerialCell(CVisioShape& shape, CString& text, short column, short row,
                                  short section) {
    (void)shape;
    (void)text;
    (void)column;
    (void)row;
    (void)section;
    throw CNotSupportedException(CString(u"Restoring Visio shape cells is not available"));
}

void CEquipSerialLoad::SerialBool(StringHash& map, bool& field, const CString& key) {
    CString text;
    if (map.Lookup(key, text)) {
        field = text == u"TRUE";
    }
}

void CEquipSerialLoad::SerialInt(StringHash& map, int& field, const CString& key) {
    CString text;
    if (map.Lookup(key, text)) {
        field = OptionTextToInt(text);
    }
}

void CEquipSerialLoad::SerialDouble(StringHash& map, double& field, const CString& key) {
    CString text;
    if (map.Lookup(key, text)) {
        field = OptionTextToDouble(text);
    }
}
