#include "standins/visio/served_bulk.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "standins/visio/addon_finder.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"

namespace visio_standin {

namespace {

// The numbers of an array argument; with width, they must be whole keys of that many numbers.
HRESULT NumbersOf(const VARIANT& arg, std::size_t width, std::vector<short>& numbers) {
    if ((arg.vt & VT_ARRAY) == 0 || arg.parray == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    const SAFEARRAY& array = *arg.parray;
    numbers.clear();
    for (ULONG i = 0; i < array.cElements; ++i) {
        LONG value = 0;
        switch (array.vt) {
            case VT_I2:
                value = static_cast<const std::int16_t*>(array.pvData)[i];
                break;
            case VT_I4:
                value = static_cast<const LONG*>(array.pvData)[i];
                break;
            case VT_VARIANT:
                if (FAILED(ArgLong(static_cast<const VARIANT*>(array.pvData)[i], value))) {
                    return DISP_E_TYPEMISMATCH;
                }
                break;
            default:
                return DISP_E_TYPEMISMATCH;
        }
        if (value < -32768 || value > 32767) {
            return E_INVALIDARG;
        }
        numbers.push_back(static_cast<short>(value));
    }
    if (numbers.empty() || numbers.size() % width != 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT TextsOf(const VARIANT& arg, std::vector<std::u16string>& texts) {
    if ((arg.vt & VT_ARRAY) == 0 || arg.parray == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    const SAFEARRAY& array = *arg.parray;
    texts.clear();
    texts.reserve(array.cElements);
    for (ULONG i = 0; i < array.cElements; ++i) {
        std::u16string text;
        if (array.vt == VT_VARIANT) {
            if (FAILED(ArgText(static_cast<const VARIANT*>(array.pvData)[i], text))) {
                return DISP_E_TYPEMISMATCH;
            }
        } else if (array.vt == VT_BSTR) {
            const BSTR item = static_cast<const BSTR*>(array.pvData)[i];
            text.assign(item == nullptr ? u"" : item, SysStringLen(item));
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        texts.push_back(std::move(text));
    }
    return S_OK;
}

HRESULT DoublesOf(const VARIANT& arg, std::vector<double>& values) {
    if ((arg.vt & VT_ARRAY) == 0 || arg.parray == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    const SAFEARRAY& array = *arg.parray;
    values.clear();
    for (ULONG i = 0; i < array.cElements; ++i) {
        double value = 0;
        if (array.vt == VT_R8) {
            value = static_cast<const double*>(array.pvData)[i];
        } else if (array.vt != VT_VARIANT ||
                   FAILED(ArgDouble(static_cast<const VARIANT*>(array.pvData)[i], value))) {
            return DISP_E_TYPEMISMATCH;
        }
        values.push_back(value);
    }
    return S_OK;
}

// Answers texts as a VT_VARIANT array of VT_BSTR texts.
HRESULT PutTexts(VARIANT* result, const std::vector<std::u16string>& texts) {
    if (result == nullptr) {
        return S_OK;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    auto* items = static_cast<VARIANT*>(array->pvData);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PutText(&items[i], texts[i]);
    }
    VariantClear(result);
    result->vt = VT_ARRAY | VT_VARIANT;
    result->parray = array;
    return S_OK;
}

struct Target {
    SheetRef sheet;
    CellAddress key;
};

HRESULT Resolve(const std::vector<short>& stream, std::size_t width, const ResolveCell& resolve,
                std::vector<Target>& targets, EXCEPINFO* error) {
    targets.clear();
    targets.reserve(stream.size() / width);
    for (std::size_t i = 0; i < stream.size(); i += width) {
        CellAddress key;
        std::optional<SheetRef> sheet = resolve(stream.data() + i, key);
        if (!sheet) {
            return FailCall(error, u"No shape has the number given", E_INVALIDARG);
        }
        if (!sheet->HasCell(key)) {
            return FailCall(error, NoCellDescription(key), E_INVALIDARG);
        }
        targets.push_back(Target{std::move(*sheet), key});
    }
    return S_OK;
}

// The shapes of a page that numbers name, in their order (null for the page's sheet), or the
// failure of the first number that names none.
HRESULT ShapesOf(const VARIANT& arg, const SheetRef& page, bool sheetAllowed,
                 std::vector<drawing::DrawingShape*>& shapes, EXCEPINFO* error) {
    std::vector<short> ids;
    const HRESULT hr = NumbersOf(arg, 1, ids);
    if (FAILED(hr)) {
        return FailCall(error, u"The shape numbers are not an array of numbers", hr);
    }
    std::map<int, drawing::DrawingShape*> byId;
    for (drawing::DrawingShape& s : page.page().shapes) {
        byId.emplace(s.id, &s);
    }
    shapes.clear();
    for (const short id : ids) {
        if (id == 0) {
            if (!sheetAllowed) {
                return FailCall(error, u"The page's sheet has no name or text to set",
                                E_ACCESSDENIED);
            }
            shapes.push_back(nullptr);
            continue;
        }
        auto it = byId.find(id);
        if (it == byId.end()) {
            return FailCall(error, u"No shape has the number given", E_INVALIDARG);
        }
        shapes.push_back(it->second);
    }
    return S_OK;
}

// Writes one text of each shape the numbers name.
HRESULT SetShapeTexts(DispatchArgs args, EXCEPINFO* error, const SheetRef& page,
                      std::string drawing::DrawingShape::*field) {
    if (args.size() != 2) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<drawing::DrawingShape*> shapes;
    HRESULT hr = ShapesOf(args[0], page, false, shapes, error);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<std::u16string> texts;
    hr = TextsOf(args[1], texts);
    if (FAILED(hr)) {
        return FailCall(error, u"The texts are not an array of texts", hr);
    }
    if (texts.size() != shapes.size()) {
        return FailCall(error, u"The texts do not match the shape numbers", E_INVALIDARG);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        shapes[i]->*field = Utf8(texts[i]);
    }
    return S_OK;
}

// The masters a drawing offers.
enum class Master { Rectangle, Line, Polyline };

std::optional<Master> MasterNamed(std::u16string_view name) {
    for (const auto& [master, masterName] :
         {std::pair{Master::Rectangle, u"Rectangle"}, std::pair{Master::Line, u"Line"},
          std::pair{Master::Polyline, u"Polyline"}}) {
        if (SameAddonName(name, masterName)) {
            return master;
        }
    }
    return std::nullopt;
}

// An instance of a master: the shape the master stands for, its pin at (x, y). A polyline is the
// line DrawPolyline draws, its geometry one polyline row.
drawing::DrawingShape Instance(Master master, int id, double x, double y) {
    drawing::DrawingShape shape;
    switch (master) {
        case Master::Rectangle:
            shape = drawing::MakeRectangle(id, x - 0.5, y - 0.5, x + 0.5, y + 0.5);
            shape.cells[drawing::kPinX] = drawing::NumberText(x);
            shape.cells[drawing::kPinY] = drawing::NumberText(y);
            shape.cells[drawing::kWidth] = "1";
            shape.cells[drawing::kHeight] = "1";
            break;
        case Master::Line:
            shape = drawing::MakeLine(id, x - 0.5, y, x + 0.5, y);
            break;
        case Master::Polyline:
            shape = drawing::MakeRoutedPolyline(id, {x - 0.5, y}, {x + 0.5, y});
            break;
    }
    shape.name = "Sheet." + std::to_string(id);
    return shape;
}

}  // namespace

std::u16string NoPolylineDescription(CellAddress key) {
    CString text;
    text.Format(
        u"The formula for the PolylineTo row %d is no polyline: POLYLINE(xType, yType, x1, y1, "
        u"...) of numbers, each type 0 or 1, a y for each x",
        key.row);
    return text.str();
}

std::u16string NoCellDescription(CellAddress key) {
    CString text;
    text.Format(u"The shape has no cell at section %d, row %d, column %d", key.section, key.row,
                key.column);
    return text.str();
}

HRESULT GetFormulasCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve) {
    if (args.size() != 1) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<short> stream;
    HRESULT hr = NumbersOf(args[0], width, stream);
    if (FAILED(hr)) {
        return FailCall(error, u"The cell stream is not an array of whole addresses", hr);
    }
    std::vector<Target> targets;
    hr = Resolve(stream, width, resolve, targets, error);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<std::u16string> formulas;
    formulas.reserve(targets.size());
    for (const Target& t : targets) {
        formulas.push_back(Utf16(t.sheet.Formula(t.key)));
    }
    return PutTexts(result, formulas);
}

HRESULT SetFormulasCall(DispatchArgs args, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve) {
    if (args.size() < 2 || args.size() > 3) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<short> stream;
    std::vector<std::u16string> texts;
    HRESULT hr = NumbersOf(args[0], width, stream);
    if (FAILED(hr)) {
        return FailCall(error, u"The cell stream is not an array of whole addresses", hr);
    }
    hr = TextsOf(args[1], texts);
    if (FAILED(hr) || texts.size() * width != stream.size()) {
        return FailCall(error, u"The formulas do not match the cell stream", E_INVALIDARG);
    }
    if (args.size() == 3) {
        LONG flags = 0;
        if (FAILED(ArgLong(args[2], flags))) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    std::vector<Target> targets;
    hr = Resolve(stream, width, resolve, targets, error);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<std::string> formulas;
    formulas.reserve(texts.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        formulas.push_back(Utf8(texts[i]));
        if (!targets[i].sheet.Takes(targets[i].key, formulas.back())) {
            return FailCall(error, NoPolylineDescription(targets[i].key), E_INVALIDARG);
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i].sheet.SetFormula(targets[i].key, std::move(formulas[i]));
    }
    return S_OK;
}

HRESULT DropManyCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page) {
    if (args.size() != 2) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<std::u16string> masters;
    HRESULT hr = TextsOf(args[0], masters);
    if (FAILED(hr)) {
        return FailCall(error, u"The objects to drop are not an array of master names", hr);
    }
    std::vector<double> xy;
    hr = DoublesOf(args[1], xy);
    if (FAILED(hr)) {
        return FailCall(error, u"The points are not an array of numbers", hr);
    }
    if (masters.empty() || xy.size() != 2 * masters.size()) {
        return FailCall(error, u"The points do not match the objects to drop, two numbers each",
                        E_INVALIDARG);
    }
    std::vector<Master> kinds;
    for (std::size_t i = 0; i < masters.size(); ++i) {
        const std::optional<Master> master = MasterNamed(masters[i]);
        if (!master) {
            return FailCall(error, u"The drawing has no master named \"" + masters[i] + u"\"",
                            E_INVALIDARG);
        }
        if (!std::isfinite(xy[2 * i]) || !std::isfinite(xy[2 * i + 1])) {
            return FailCall(error, u"A point to drop at is not a finite number", E_INVALIDARG);
        }
        kinds.push_back(*master);
    }
    drawing::DrawingPage& p = page.page();
    const int first = p.NextShapeId();
    if (first + static_cast<int>(masters.size()) - 1 > 32767) {
        return E_OUTOFMEMORY;
    }
    SAFEARRAY* ids = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(masters.size()));
    if (ids == nullptr) {
        return E_OUTOFMEMORY;
    }
    auto* numbers = static_cast<std::int16_t*>(ids->pvData);
    for (std::size_t i = 0; i < masters.size(); ++i) {
        const int id = first + static_cast<int>(i);
        p.shapes.push_back(Instance(kinds[i], id, xy[2 * i], xy[2 * i + 1]));
        numbers[i] = static_cast<std::int16_t>(id);
    }
    if (result != nullptr) {
        VariantClear(result);
        result->vt = VT_ARRAY | VT_I2;
        result->parray = ids;
    } else {
        SafeArrayDestroy(ids);
    }
    return S_OK;
}

HRESULT GetNamesCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page) {
    if (args.size() != 1) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<drawing::DrawingShape*> shapes;
    const HRESULT hr = ShapesOf(args[0], page, true, shapes, error);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<std::u16string> names;
    names.reserve(shapes.size());
    for (const drawing::DrawingShape* s : shapes) {
        names.push_back(s == nullptr ? std::u16string(u"ThePage") : Utf16(s->name));
    }
    return PutTexts(result, names);
}

HRESULT SetNamesCall(DispatchArgs args, EXCEPINFO* error, SheetRef page) {
    return SetShapeTexts(args, error, page, &drawing::DrawingShape::name);
}

HRESULT SetTextsCall(DispatchArgs args, EXCEPINFO* error, SheetRef page) {
    return SetShapeTexts(args, error, page, &drawing::DrawingShape::text);
}

HRESULT DrawPolylineCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, SheetRef page,
                         const std::function<void(int id)>& answer) {
    (void)result;
    if (args.size() != 2) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<double> xy;
    if (FAILED(DoublesOf(args[0], xy))) {
        return FailCall(error, u"The points are not an array of numbers", DISP_E_TYPEMISMATCH);
    }
    LONG flags = 0;
    if (FAILED(ArgLong(args[1], flags))) {
        return DISP_E_TYPEMISMATCH;
    }
    if ((flags & 8) == 0) {
        return FailCall(error, u"This Visio draws one-dimensional polylines only", E_NOTIMPL);
    }
    if (xy.size() < 4 || xy.size() % 2 != 0) {
        return FailCall(error, u"A polyline needs two numbers a point and at least two points",
                        E_INVALIDARG);
    }
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        if (!std::isfinite(xy[i]) || !std::isfinite(xy[i + 1])) {
            return FailCall(error, u"A point of the polyline is not a finite number", E_INVALIDARG);
        }
        points.emplace_back(xy[i], xy[i + 1]);
    }
    drawing::DrawingPage& p = page.page();
    const int id = p.NextShapeId();
    if (id > 32767) {
        return E_OUTOFMEMORY;
    }
    drawing::DrawingShape line = drawing::MakeRoutedLine(id, points);
    line.name = "Sheet." + std::to_string(id);
    p.shapes.push_back(std::move(line));
    answer(id);
    return S_OK;
}

}  // namespace visio_standin
