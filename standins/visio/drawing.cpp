#include "standins/visio/drawing.h"

#include <cstdio>

#include "src/visio/visio_constants.h"

namespace visio_standin {

namespace {

std::u16string Ascii(const char* text) {
    std::u16string out;
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return out;
}

// The cells of each row a shape has: their names and default formulas.
struct CellDefault {
    const char* name;
    const char* formula;
};
struct RowDefaults {
    short row;
    std::vector<CellDefault> cells;
};

const std::vector<RowDefaults>& ShapeRows() {
    static const std::vector<RowDefaults> rows = {
        {visRowXFormOut,
         {{"PinX", "0 in"},
          {"PinY", "0 in"},
          {"Width", "1 in"},
          {"Height", "1 in"},
          {"LocPinX", "Width*0.5"},
          {"LocPinY", "Height*0.5"},
          {"Angle", "0 deg"}}},
        {visRowLine,
         {{"LineWeight", "0.01 in"},
          {"LineColor", "0"},
          {"LinePattern", "1"},
          {"Rounding", "0 in"},
          {"EndArrowSize", "2"}}},
        {visRowFill,
         {{"FillForegnd", "1"},
          {"FillBkgnd", "0"},
          {"FillPattern", "1"},
          {"ShdwForegnd", "0"},
          {"ShdwBkgnd", "1"},
          {"ShdwPattern", "0"}}},
        {visRowTextXForm,
         {{"TxtPinX", "Width*0.5"},
          {"TxtPinY", "Height*0.5"},
          {"TxtWidth", "Width*1"},
          {"TxtHeight", "Height*1"},
          {"TxtLocPinX", "TxtWidth*0.5"},
          {"TxtLocPinY", "TxtHeight*0.5"}}},
    };
    return rows;
}

const std::vector<RowDefaults>& SheetRows() {
    static const std::vector<RowDefaults> rows = {
        {visRowPage,
         {{"PageWidth", "8.5 in"},
          {"PageHeight", "11 in"},
          {"ShdwOffsetX", "0.125 in"},
          {"ShdwOffsetY", "-0.125 in"},
          {"PageScale", "1 in"},
          {"DrawingScale", "1 in"},
          {"DrawingSizeType", "0"},
          {"DrawingScaleType", "0"}}},
    };
    return rows;
}

const CellDefault* DefaultOf(bool pageSheet, CellKey key) {
    if (key.section != visSectionObject) {
        return nullptr;
    }
    for (const RowDefaults& r : pageSheet ? SheetRows() : ShapeRows()) {
        if (r.row == key.row) {
            if (key.column < 0 || static_cast<std::size_t>(key.column) >= r.cells.size()) {
                return nullptr;
            }
            return &r.cells[static_cast<std::size_t>(key.column)];
        }
    }
    return nullptr;
}

}  // namespace

ShapeData::ShapeData(short id, bool pageSheet) : m_id(id), m_pageSheet(pageSheet) {}

bool ShapeData::HasCell(CellKey key) const {
    return DefaultOf(m_pageSheet, key) != nullptr;
}

std::u16string ShapeData::Formula(CellKey key) const {
    if (auto it = m_formulas.find(key); it != m_formulas.end()) {
        return it->second;
    }
    const CellDefault* fallback = DefaultOf(m_pageSheet, key);
    return fallback == nullptr ? std::u16string() : Ascii(fallback->formula);
}

void ShapeData::SetFormula(CellKey key, std::u16string formula) {
    m_formulas[key] = std::move(formula);
}

PageData::PageData(std::u16string pageName)
    : name(std::move(pageName)), m_sheet(std::make_shared<ShapeData>(0, true)) {}

std::shared_ptr<ShapeData> PageData::AddShape() {
    while (ShapeById(m_nextId) != nullptr) {
        ++m_nextId;
    }
    auto shape = AddShapeWithId(m_nextId);
    ++m_nextId;
    return shape;
}

std::shared_ptr<ShapeData> PageData::AddShapeWithId(short id) {
    if (id <= 0 || ShapeById(id) != nullptr) {
        return nullptr;
    }
    auto shape = std::make_shared<ShapeData>(id, false);
    shape->name = u"Sheet." + Ascii(std::to_string(id).c_str());
    m_shapes.push_back(shape);
    return shape;
}

std::shared_ptr<ShapeData> PageData::ShapeById(short id) const {
    if (id == 0) {
        return m_sheet;
    }
    for (const auto& s : m_shapes) {
        if (s->id() == id) {
            return s;
        }
    }
    return nullptr;
}

std::shared_ptr<PageData> DrawingData::AddPage() {
    auto page =
        std::make_shared<PageData>(u"Page-" + Ascii(std::to_string(pages.size() + 1).c_str()));
    pages.push_back(page);
    return page;
}

std::vector<CellKey> CellsOf(bool pageSheet) {
    std::vector<CellKey> keys;
    for (const RowDefaults& r : pageSheet ? SheetRows() : ShapeRows()) {
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            keys.push_back(CellKey{visSectionObject, r.row, static_cast<short>(c)});
        }
    }
    return keys;
}

const char* CellName(bool pageSheet, CellKey key) {
    const CellDefault* cell = DefaultOf(pageSheet, key);
    return cell == nullptr ? nullptr : cell->name;
}

std::optional<CellKey> CellNamed(bool pageSheet, std::string_view name) {
    for (const CellKey& key : CellsOf(pageSheet)) {
        if (name == CellName(pageSheet, key)) {
            return key;
        }
    }
    return std::nullopt;
}

std::shared_ptr<DrawingData> NewDrawing(std::u16string name) {
    auto drawing = std::make_shared<DrawingData>();
    drawing->name = std::move(name);
    drawing->AddPage();
    return drawing;
}

std::u16string InchesFormula(double inches) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g in", inches);
    return Ascii(buffer);
}

std::u16string FileNameOf(std::u16string_view path) {
    const auto slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace visio_standin
