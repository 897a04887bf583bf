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

// The number of columns of each row a shape has, and their default formulas.
struct RowDefaults {
    short row;
    std::vector<const char*> formulas;
};

const std::vector<RowDefaults>& ShapeRows() {
    static const std::vector<RowDefaults> rows = {
        {visRowXFormOut, {"0 in", "0 in", "1 in", "1 in", "Width*0.5", "Height*0.5", "0 deg"}},
        {visRowLine, {"0.01 in", "0", "1", "0 in", "0"}},
        {visRowFill, {"1", "0", "1", "0", "0", "0"}},
        {visRowTextXForm,
         {"Width*0.5", "Height*0.5", "Width*1", "Height*1", "TxtWidth*0.5", "TxtHeight*0.5"}},
    };
    return rows;
}

const std::vector<RowDefaults>& SheetRows() {
    static const std::vector<RowDefaults> rows = {
        {visRowPage, {"8.5 in", "11 in", "0.125 in", "-0.125 in", "1 in", "1 in", "0", "0"}},
    };
    return rows;
}

const char* DefaultOf(bool pageSheet, CellKey key) {
    if (key.section != visSectionObject) {
        return nullptr;
    }
    for (const RowDefaults& r : pageSheet ? SheetRows() : ShapeRows()) {
        if (r.row == key.row) {
            if (key.column < 0 || static_cast<std::size_t>(key.column) >= r.formulas.size()) {
                return nullptr;
            }
            return r.formulas[static_cast<std::size_t>(key.column)];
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
    const char* fallback = DefaultOf(m_pageSheet, key);
    return fallback == nullptr ? std::u16string() : Ascii(fallback);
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
