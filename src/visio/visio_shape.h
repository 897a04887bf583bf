#pragma once
// The wrappers of a shape and its cells: CVisioCell, CVisioShape, CVisioShapes. Cells are
// addressed by section, row and column, as Visio addresses them; a formula written back is
// returned as written.

#include <span>
#include <vector>

#include "src/visio/visio_unknown.h"

class CVisioCell : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getFormula(CComBSTR& formula) const;
    HRESULT putFormula(const CComBSTR& formula) const;
};

// The address of one cell of a shape.
struct VisioCellAddress {
    short section;
    short row;
    short column;
};

class CVisioShape : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT CellsSRC(short section, short row, short column, CVisioCell& cell) const;
    HRESULT getText(CComBSTR& text) const;
    HRESULT putText(const CComBSTR& text) const;
    HRESULT getName(CComBSTR& name) const;
    HRESULT putName(const CComBSTR& name) const;
    // The shape's number on its page.
    HRESULT getID(short& id) const;
    // Inserts count rows of the kind tag (visTagLineTo, ...) into a section before row
    // (visRowLast: after the last) and gives the number of the first row added.
    HRESULT AddRows(short section, short row, short tag, short count, short& first) const;
    HRESULT RowCount(short section, short& count) const;

    // The formulas of many cells in one call. The SAFEARRAY forms are Visio's: srcStream is a
    // VT_I2 array of (section, row, column) triples; formulas receives (a new array, the
    // caller's to destroy) or gives a VT_VARIANT array of VT_BSTR texts, one per triple.
    HRESULT GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const;
    HRESULT SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const;
    HRESULT GetFormulas(std::span<const VisioCellAddress> cells,
                        std::vector<CComBSTR>& formulas) const;
    HRESULT SetFormulas(std::span<const VisioCellAddress> cells, std::span<const CComBSTR> formulas,
                        short flags = 0) const;
};

class CVisioShapes : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    HRESULT getCount(short& count) const;
    // The shape by name (VT_BSTR) or by one-based index (VT_I2/VT_I4).
    HRESULT Item(const VARIANT& index, CVisioShape& shape) const;
    HRESULT ItemFromID(short id, CVisioShape& shape) const;
};
