#pragma once
// The correspondence between the cells of a diagram shape and the text columns of a
// VisEquipment record, walked in one direction or the other by the serializer passed in: with a
// CEquipSerialSave the cells' formulas are stored into the record, with a CEquipSerialLoad the
// record's texts are written back into the cells. Each cell stands alone: one that cannot be
// read or written does not stop the others. The record's other fields (EquipmentID,
// VisPageNumber, ShapeType, ShapeIndex) are left as they are.

class CDaoVisEquipment;
class CEquipSerial;
class CVisioShape;

// Eleven cells of a shape: its pin, width and height, its text pin, its line weight and colour,
// and its fill background, pattern and foreground, each against the column of its name.
void SerializeShape(CVisioShape& shape, CDaoVisEquipment& record, CEquipSerial& serializer);

// Four cells of a page's own sheet. A record that describes a page carries the page width in
// Fill_visFillBkgnd, the page height in Fill_visFillForegnd, the page scale in
// Fill_visFillPattern and the drawing scale in Line_visLineColor.
void SerializePage(CVisioShape& pageSheet, CDaoVisEquipment& record, CEquipSerial& serializer);
