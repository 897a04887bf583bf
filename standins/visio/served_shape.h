#pragma once
// The served shape and its cells: CServedShape (ID, Name, Text, CellsSRC, GetFormulas,
// SetFormulas) and CServedCell (Formula, read and written as text; Section, Row, Column).

#include <functional>
#include <memory>
#include <optional>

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

// The bulk formula calls of shapes and pages. A stream is an array of shorts (VT_I2, VT_I4 or
// VT_VARIANT of numbers) holding `width` numbers per cell; resolve turns one address into the
// sheet and the cell, or nothing when no sheet has that number. Reading answers a VT_VARIANT array
// of VT_BSTR formulas. Writing takes a VT_VARIANT array of texts (or a VT_BSTR array) and the
// flags, checks every address first and then writes them all, or nothing.
using ResolveCell = std::function<std::optional<SheetRef>(const short* address, CellAddress& cell)>;
HRESULT GetFormulasCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);
HRESULT SetFormulasCall(DispatchArgs args, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);

}  // namespace visio_standin
