#pragma once
// The served shape and its cells: CServedShape (ID, Name, Text, CellsSRC, GetFormulas,
// SetFormulas) and CServedCell (Formula, read and written as text; Section, Row, Column).

#include <memory>

#include "standins/visio/drawing.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedCell : public CServedObject {
public:
    CServedCell(std::shared_ptr<VisioServer> server, std::shared_ptr<ShapeData> shape, CellKey key);

private:
    std::shared_ptr<ShapeData> m_shape;
    CellKey m_key;
};

class CServedShape : public CServedObject {
public:
    CServedShape(std::shared_ptr<VisioServer> server, std::shared_ptr<ShapeData> shape);

private:
    std::shared_ptr<ShapeData> m_shape;
};

// The bulk formula calls of shapes and pages. A stream is an array of shorts (VT_I2, VT_I4 or
// VT_VARIANT of numbers) holding `width` numbers per cell; resolve turns one address into the
// shape and the cell. Reading answers a VT_VARIANT array of VT_BSTR formulas. Writing takes a
// VT_VARIANT array of texts (or a VT_BSTR array) and the flags, checks every address first and
// then writes them all, or nothing.
using ResolveCell = std::function<std::shared_ptr<ShapeData>(const short* address, CellKey& key)>;
HRESULT GetFormulasCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);
HRESULT SetFormulasCall(DispatchArgs args, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve);

}  // namespace visio_standin
