#include "src/options/equip_serial_load.h"

#include "src/options/option_text.h"
#include "src/visio/visio_shape.h"

void CEquipSerialLoad::SerialCell(CVisioShape& shape, CString& text, short column, short row,
                                  short section) {
    // A formula the shape refuses leaves the cell as the shape keeps it; the walk goes on.
    if (!shape.IsSet()) {
        return;
    }
    CVisioCell cell;
    shape.CellsSRC(section, row, column, cell);
    if (cell.IsSet()) {
        cell.putFormula(CComBSTR(text.view()));
    }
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
