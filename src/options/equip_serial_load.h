#pragma once
// CEquipSerialLoad: the restore direction, text into live value. An option field changes only
// when its key is present in the map. Malformed text never raises an error: a bool is true
// exactly for "TRUE" (case-sensitive), ints and doubles take the leading number that the C
// library's conversions find (0 when there is none).

#include "src/options/equip_serial.h"

class CEquipSerialLoad : public CEquipSerial {
public:
    // Writes text (an empty text included) into the shape's cell as its formula; nothing
    // happens when the wrapper holds no shape or the shape has no such cell.
    void SerialCell(CVisioShape& shape, CString& text, short column, short row,
                    short section) override;
    void SerialBool(StringHash& map, bool& field, const CString& key) override;
    void SerialInt(StringHash& map, int& field, const CString& key) override;
    void SerialDouble(StringHash& map, double& field, const CString& key) override;
};
