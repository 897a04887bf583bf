#include "src/visio/visio_page.h"

namespace {

constexpr std::size_t kPageAddressWidth = 4;

std::vector<short> StreamOf(std::span<const VisioShapeCellAddress> cells) {
    std::vector<short> stream;
    stream.reserve(cells.size() * kPageAddressWidth);
    for (const VisioShapeCellAddress& c : cells) {
        stream.insert(stream.end(), {c.shapeId, c.section, c.row, c.column});
    }
    return stream;
}

}  // namespace

HRESULT CVisioPage::getName(CComBSTR& name) const {
    return GetText(u"Name", name);
}

HRESULT CVisioPage::putName(const CComBSTR& name) const {
    return PutText(u"Name", name);
}

HRESULT CVisioPage::Shapes(CVisioShapes& shapes) const {
    return GetObject(u"Shapes", shapes);
}

HRESULT CVisioPage::PageSheet(CVisioShape& sheet) const {
    return GetObject(u"PageSheet", sheet);
}

HRESULT CVisioPage::DrawRectangle(double x1, double y1, double x2, double y2,
                                  CVisioShape& shape) const {
    const CComVariant args[4] = {x1, y1, x2, y2};
    return GetObject(u"DrawRectangle", args, 4, shape);
}

HRESULT CVisioPage::DrawLine(double x1, double y1, double x2, double y2, CVisioShape& shape) const {
    const CComVariant args[4] = {x1, y1, x2, y2};
    return GetObject(u"DrawLine", args, 4, shape);
}

HRESULT CVisioPage::GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const {
    return GetFormulasArray(srcStream, kPageAddressWidth, formulas);
}

HRESULT CVisioPage::SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const {
    return SetFormulasArray(srcStream, kPageAddressWidth, formulas, flags);
}

HRESULT CVisioPage::GetFormulas(std::span<const VisioShapeCellAddress> cells,
                                std::vector<CComBSTR>& formulas) const {
    return GetFormulasOf(StreamOf(cells), kPageAddressWidth, formulas);
}

HRESULT CVisioPage::SetFormulas(std::span<const VisioShapeCellAddress> cells,
                                std::span<const CComBSTR> formulas, short flags) const {
    return SetFormulasOf(StreamOf(cells), kPageAddressWidth, formulas, flags);
}

HRESULT CVisioPages::getCount(short& count) const {
    return GetShort(u"Count", count);
}

HRESULT CVisioPages::Item(const VARIANT& index, CVisioPage& page) const {
    return GetObject(u"Item", &index, 1, page);
}

HRESULT CVisioPages::Add(CVisioPage& page) const {
    page.Release();
    CComVariant result;
    const HRESULT hr = Invoke(u"Add", DISPATCH_METHOD, nullptr, 0, &result);
    if (FAILED(hr)) {
        return hr;
    }
    CComPtr<IDispatch> object;
    const HRESULT read = VisioResultObject(result, object);
    if (FAILED(read)) {
        return read;
    }
    page.Attach(object.Detach());
    return hr;
}
