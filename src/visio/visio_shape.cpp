#include "src/visio/visio_shape.h"

HRESULT CVisioCell::getFormula(CComBSTR& formula) const {
    return GetText(u"Formula", formula);
}

HRESULT CVisioCell::putFormula(const CComBSTR& formula) const {
    return PutText(u"Formula", formula);
}

HRESULT CVisioShape::CellsSRC(short section, short row, short column, CVisioCell& cell) const {
    const CComVariant args[3] = {section, row, column};
    return GetObject(u"CellsSRC", args, 3, cell);
}

HRESULT CVisioShape::getText(CComBSTR& text) const {
    return GetText(u"Text", text);
}

HRESULT CVisioShape::putText(const CComBSTR& text) const {
    return PutText(u"Text", text);
}

HRESULT CVisioShape::getName(CComBSTR& name) const {
    return GetText(u"Name", name);
}

HRESULT CVisioShape::putName(const CComBSTR& name) const {
    return PutText(u"Name", name);
}

HRESULT CVisioShape::getID(short& id) const {
    return GetShort(u"ID", id);
}

HRESULT CVisioShape::AddRows(short section, short row, short tag, short count, short& first) const {
    const CComVariant args[4] = {section, row, tag, count};
    CComVariant result;
    HRESULT hr = Invoke(u"AddRows", DISPATCH_METHOD, args, 4, &result);
    if (SUCCEEDED(hr)) {
        hr = VisioResultShort(result, first);
    }
    return hr;
}

HRESULT CVisioShape::RowCount(short section, short& count) const {
    const CComVariant arg(section);
    CComVariant result;
    HRESULT hr = Invoke(u"RowCount", DISPATCH_METHOD | DISPATCH_PROPERTYGET, &arg, 1, &result);
    if (SUCCEEDED(hr)) {
        hr = VisioResultShort(result, count);
    }
    return hr;
}

namespace {

constexpr std::size_t kShapeAddressWidth = 3;

std::vector<short> StreamOf(std::span<const VisioCellAddress> cells) {
    std::vector<short> stream;
    stream.reserve(cells.size() * kShapeAddressWidth);
    for (const VisioCellAddress& c : cells) {
        stream.insert(stream.end(), {c.section, c.row, c.column});
    }
    return stream;
}

}  // namespace

HRESULT CVisioShape::GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const {
    return GetTextsArray(u"GetFormulas", srcStream, kShapeAddressWidth, formulas);
}

HRESULT CVisioShape::SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const {
    return SetTextsArray(u"SetFormulas", srcStream, kShapeAddressWidth, formulas, flags);
}

HRESULT CVisioShape::GetFormulas(std::span<const VisioCellAddress> cells,
                                 std::vector<CComBSTR>& formulas) const {
    return GetTextsOf(u"GetFormulas", StreamOf(cells), kShapeAddressWidth, formulas);
}

HRESULT CVisioShape::SetFormulas(std::span<const VisioCellAddress> cells,
                                 std::span<const CComBSTR> formulas, short flags) const {
    return SetTextsOf(u"SetFormulas", StreamOf(cells), kShapeAddressWidth, formulas, flags);
}

HRESULT CVisioShapes::getCount(short& count) const {
    return GetShort(u"Count", count);
}

HRESULT CVisioShapes::Item(const VARIANT& index, CVisioShape& shape) const {
    return GetObject(u"Item", &index, 1, shape);
}

HRESULT CVisioShapes::ItemFromID(short id, CVisioShape& shape) const {
    const CComVariant arg(id);
    return GetObject(u"ItemFromID", &arg, 1, shape);
}
