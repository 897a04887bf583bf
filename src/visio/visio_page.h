#pragma once
// The wrappers of a drawing's pages: CVisioPage and CVisioPages.

#include <span>
#include <vector>

#include "src/visio/visio_shape.h"

// The address of one cell of a shape of a page; shape 0 is the page's own sheet.
struct VisioShapeCellAddress {
    short shapeId;
    short section;
    short row;
    short column;
};

class CVisioPage : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getName(CComBSTR& name) const;
    HRESULT putName(const CComBSTR& name) const;
    HRESULT Shapes(CVisioShapes& shapes) const;
    // The page's own sheet, whose cells hold the page's size and scales.
    HRESULT PageSheet(CVisioShape& sheet) const;
    // Draws a rectangle or a line between two points (inches) and answers the new shape.
    HRESULT DrawRectangle(double x1, double y1, double x2, double y2, CVisioShape& shape) const;
    HRESULT DrawLine(double x1, double y1, double x2, double y2, CVisioShape& shape) const;

    // The formulas of cells of many shapes in one call: srcStream is a VT_I2 array of
    // (shape id, section, row, column) quadruples; otherwise as CVisioShape's.
    HRESULT GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const;
    HRESULT SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const;
    HRESULT GetFormulas(std::span<const VisioShapeCellAddress> cells,
                        std::vector<CComBSTR>& formulas) const;
    HRESULT SetFormulas(std::span<const VisioShapeCellAddress> cells,
                        std::span<const CComBSTR> formulas, short flags = 0) const;
};

class CVisioPages : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    // The page by name (VT_BSTR) or by one-based index (VT_I2/VT_I4).
    HRESULT Item(const VARIANT& index, CVisioPage& page) const;
    // A new page at the end.
    HRESULT Add(CVisioPage& page) const;
};
