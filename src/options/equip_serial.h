#pragma once
// CEquipSerial: one direction of the move between live values and their stored text. The
// walking code (COptions::Exchange for option fields, the shape and page routines for Visio
// cells) is the same for both directions; the serializer passed to it alone decides whether
// values are stored (CEquipSerialSave) or restored (CEquipSerialLoad). Serializers hold no
// data; a caller creates one on the stack for one walk.

#include "platform/afx/cstring.h"
#include "src/options/hash.h"
#include "src/visio/visio_fwd.h"

class CEquipSerial {
public:
    // A cell of a Visio shape, addressed by section, row and column, against the text of its
    // formula. The shape wrapper may hold no shape.
    virtual void SerialCell(CVisioShape& shape, CString& text, short column, short row,
                            short section) = 0;
    // An option field against the text stored under key in the map.
    virtual void SerialBool(StringHash& map, bool& field, const CString& key) = 0;
    virtual void SerialInt(StringHash& map, int& field, const CString& key) = 0;
    virtual void SerialDouble(StringHash& map, double& field, const CString& key) = 0;

    // Declared after the four operations, so that they keep the first four slots.
    virtual ~CEquipSerial() = default;

protected:
    CEquipSerial() = default;
    CEquipSerial(const CEquipSerial&) = default;
    CEquipSerial& operator=(const CEquipSerial&) = default;
};
