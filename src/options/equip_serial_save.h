#pragma once
// CEquipSerialSave: the store direction, live value into text. An option field is written as
// text under its key with GetOrInsert, so a missing key is added and an existing one
// overwritten; other entries of the map stay as they are. Bools are stored as "TRUE" or
// "FALSE", ints as "%d", doubles as "%f" (six decimals).

#include "src/options/equip_serial.h"

class CEquipSerialSave : public CEquipSerial {
public:
    // Reads the formula of the shape's cell into text; text becomes empty when the wrapper
    // holds no shape or the shape has no such cell.
    void SerialCell(CVisioShape& shape, CString& text, short column, short row,
                    short section) override;
    void SerialBool(StringHash& map, bool& field, const CString& key) override;
    void SerialInt(StringHash& map, int& field, const CString& key) override;
    void SerialDouble(StringHash& map, double& field, const CString& key) override;
};
