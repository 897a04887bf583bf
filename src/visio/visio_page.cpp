#include "src/visio/visio_page.h"

#include "src/visio/visio_arrays.h"

#include <algorithm>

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

HRESULT CVisioPage::DrawPolyline(std::span<const double> xy, short flags,
                                 CVisioShape& shape) const {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(xy.size()));
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::copy(xy.begin(), xy.end(), static_cast<double*>(array->pvData));
    VARIANT points;
    VariantInit(&points);
    points.vt = VT_ARRAY | VT_R8;
    points.parray = array;
    const CComVariant args[2] = {CComVariant(points), CComVariant(flags)};
    SafeArrayDestroy(array);
    return GetObject(u"DrawPolyline", args, 2, shape);
}

HRESULT CVisioPage::DrawLine(double x1, double y1, double x2, double y2, CVisioShape& shape) const {
    const CComVariant args[4] = {x1, y1, x2, y2};
    return GetObject(u"DrawLine", args, 4, shape);
}

HRESULT CVisioPage::GetFormulas(SAFEARRAY* srcStream, SAFEARRAY** formulas) const {
    return GetTextsArray(u"GetFormulas", srcStream, kPageAddressWidth, formulas);
}

HRESULT CVisioPage::SetFormulas(SAFEARRAY* srcStream, SAFEARRAY* formulas, short flags) const {
    return SetTextsArray(u"SetFormulas", srcStream, kPageAddressWidth, formulas, flags);
}

HRESULT CVisioPage::GetFormulas(std::span<const VisioShapeCellAddress> cells,
                                std::vector<CComBSTR>& formulas) const {
    return GetTextsOf(u"GetFormulas", StreamOf(cells), kPageAddressWidth, formulas);
}

HRESULT CVisioPage::SetFormulas(std::span<const VisioShapeCellAddress> cells,
                                std::span<const CComBSTR> formulas, short flags) const {
    return SetTextsOf(u"SetFormulas", StreamOf(cells), kPageAddressWidth, formulas, flags);
}

HRESULT CVisioPage::DropMany(SAFEARRAY* objects, SAFEARRAY* xy, SAFEARRAY** ids) const {
    if (ids == nullptr) {
        return E_POINTER;
    }
    *ids = nullptr;
    if (!IsSet()) {
        return E_POINTER;
    }
    if (objects == nullptr || objects->cElements == 0 ||
        (objects->vt != VT_VARIANT && objects->vt != VT_BSTR) || xy == nullptr || xy->vt != VT_R8 ||
        xy->cElements != 2 * objects->cElements) {
        return E_INVALIDARG;
    }
    const VARIANT args[2] = {visio_arrays::ArrayArgument(objects), visio_arrays::ArrayArgument(xy)};
    CComVariant result;
    const HRESULT hr = Invoke(u"DropMany", DISPATCH_METHOD, args, 2, &result);
    if (FAILED(hr)) {
        return hr;
    }
    const HRESULT read = visio_arrays::TakeArrayAnswer(result, VT_I2, objects->cElements, ids);
    return FAILED(read) ? read : hr;
}

HRESULT CVisioPage::DropMany(std::span<const CComBSTR> masters, std::span<const double> xy,
                             std::vector<short>& ids) const {
    ids.clear();
    if (!IsSet()) {
        return E_POINTER;
    }
    const visio_arrays::ArrayPtr objects = visio_arrays::TextArray(masters);
    const visio_arrays::ArrayPtr points = visio_arrays::DoubleArray(xy);
    if (objects == nullptr || points == nullptr) {
        return E_OUTOFMEMORY;
    }
    SAFEARRAY* answer = nullptr;
    const HRESULT hr = DropMany(objects.get(), points.get(), &answer);
    if (FAILED(hr)) {
        return hr;
    }
    const visio_arrays::ArrayPtr owned(answer);
    const auto* numbers = static_cast<const short*>(owned->pvData);
    ids.assign(numbers, numbers + owned->cElements);
    return hr;
}

HRESULT CVisioPage::GetNames(SAFEARRAY* shapeIds, SAFEARRAY** names) const {
    return GetTextsArray(u"GetNames", shapeIds, 1, names);
}

HRESULT CVisioPage::SetNames(SAFEARRAY* shapeIds, SAFEARRAY* names) const {
    return SetTextsArray(u"SetNames", shapeIds, 1, names, std::nullopt);
}

HRESULT CVisioPage::SetTexts(SAFEARRAY* shapeIds, SAFEARRAY* texts) const {
    return SetTextsArray(u"SetTexts", shapeIds, 1, texts, std::nullopt);
}

HRESULT CVisioPage::GetNames(std::span<const short> shapeIds, std::vector<CComBSTR>& names) const {
    return GetTextsOf(u"GetNames", shapeIds, 1, names);
}

HRESULT CVisioPage::SetNames(std::span<const short> shapeIds,
                             std::span<const CComBSTR> names) const {
    return SetTextsOf(u"SetNames", shapeIds, 1, names, std::nullopt);
}

HRESULT CVisioPage::SetTexts(std::span<const short> shapeIds,
                             std::span<const CComBSTR> texts) const {
    return SetTextsOf(u"SetTexts", shapeIds, 1, texts, std::nullopt);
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
