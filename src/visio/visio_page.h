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
    // A polyline through the points (x, y pairs, inches); flags visPolyline1D makes it a
    // one-dimensional shape, a line whose end points are the first and last.
    HRESULT DrawPolyline(std::span<const double> xy, short flags, CVisioShape& shape) const;

    // The formulas of cells of many shapes in one call: srcStream is a VT_I2 array of
    // (shape id, section, row, column) quadruples; otherwise as CVisioShape's.
    HRESULT GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const;
    HRESULT SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const;
    HRESULT GetFormulas(std::span<const VisioShapeCellAddress> cells,
                        std::vector<CComBSTR>& formulas) const;
    HRESULT SetFormulas(std::span<const VisioShapeCellAddress> cells,
                        std::span<const CComBSTR> formulas, short flags = 0) const;

    // Drops many shapes in one call, as Visio's DropMany: objects is a VT_VARIANT (or VT_BSTR)
    // array naming, for each shape, the master it is an instance of; xy a VT_R8 array of two
    // numbers a shape, the point of the page (inches) its pin goes to. ids receives (a new
    // array, the caller's to destroy) a VT_I2 array of the new shapes' numbers, in order.
    // Visio hands the numbers back through a third argument and answers their count; here
    // they are the call's answer.
    HRESULT DropMany(SAFEARRAY* objects, SAFEARRAY* xy, SAFEARRAY** ids) const;
    // The same with a master's name and a point (x, y) a shape.
    HRESULT DropMany(std::span<const CComBSTR> masters, std::span<const double> xy,
                     std::vector<short>& ids) const;

    // The names of shapes of the page, and names and texts given to them, many in one call:
    // shapeIds is a VT_I2 array of shape numbers (0: the page's own sheet); the names and texts
    // travel as a VT_VARIANT array of VT_BSTR texts, one a number (a VT_BSTR array is accepted
    // on the way in).
    HRESULT GetNames(SAFEARRAY* shapeIds, SAFEARRAY** names) const;
    HRESULT SetNames(SAFEARRAY* shapeIds, SAFEARRAY* names) const;
    HRESULT SetTexts(SAFEARRAY* shapeIds, SAFEARRAY* texts) const;
    HRESULT GetNames(std::span<const short> shapeIds, std::vector<CComBSTR>& names) const;
    HRESULT SetNames(std::span<const short> shapeIds, std::span<const CComBSTR> names) const;
    HRESULT SetTexts(std::span<const short> shapeIds, std::span<const CComBSTR> texts) const;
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
