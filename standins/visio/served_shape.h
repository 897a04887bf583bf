#pragma once
// The served shape and its cells: CServedShape (ID, Name, Text, CellsSRC, GetFormulas,
// SetFormulas) and CServedCell (Formula, read and written as text; Section, Row, Column).

#include <memory>

#include "standins/visio/document.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedCell : public CServedObject {
public:
    CServedCell(std::shared_ptr<VisioServer> server, SheetRef sheet, CellAddress address);

private:
    SheetRef m_sheet;
    CellAddress m_address;
};

class CServedShape : public CServedObject {
public:
    // A shape, or the page's sheet (shape 0: named "ThePage", without text).
    CServedShape(std::shared_ptr<VisioServer> server, SheetRef sheet);

private:
    SheetRef m_sheet;
};

}  // namespace visio_standin
