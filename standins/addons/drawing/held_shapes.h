#pragma once
// Shapes of a page whose cells are held in this process for a while, as automation objects that
// answer as a Visio shape answers CellsSRC and as its cells answer Formula. Code written for
// Visio's shapes, the component's serializers among it, works on them as it stands, while Visio
// is asked once for a whole page instead of once for each cell:
//
// - PageCellsRead holds the formulas of chosen cells of chosen shapes, read with one
//   GetFormulas call of the page. Its shapes answer the cells read, and fail for any other as
//   a shape without that cell fails (E_INVALIDARG); their cells are read only.
// - PageCellsWrite gathers what is written into the cells of its shapes and writes it all with
//   one SetFormulas call of the page. Its shapes answer every cell; their cells are written
//   only. Visio checks a bulk write whole and writes nothing when it refuses one; then each
//   formula is written alone into the live shape, as if it had been written so from the start,
//   and those refused are left as the shape has them.
//
// Held shapes keep what they hold alive as long as they are referenced.

#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "src/visio/visio_wrappers.h"

class PageCellsRead {
public:
    PageCellsRead();
    // Cells to read of a shape (0: the page's own sheet).
    void Add(short shapeId, std::span<const VisioCellAddress> cells);
    // Reads every cell added in one call and answers its result; after a failure nothing is
    // held. Nothing to read answers S_FALSE without a call.
    HRESULT Read(const CVisioPage& page);
    // A held shape with the cells read of the shape with that number.
    CVisioShape Shape(short shapeId) const;

    struct Data;

private:
    std::vector<VisioShapeCellAddress> m_cells;
    std::shared_ptr<Data> m_data;
};

class PageCellsWrite {
public:
    PageCellsWrite();
    // A held shape whose cell writes go to the shape with that number (0: the page's sheet).
    CVisioShape Shape(short shapeId) const;
    bool empty() const;
    // Writes everything gathered in one call, or, when Visio refuses that call, each formula
    // alone; then forgets it. Answers whether the one call took it all (true also when there
    // was nothing to write).
    bool Write(const CVisioPage& page);

    struct Data;

private:
    std::shared_ptr<Data> m_data;
};
