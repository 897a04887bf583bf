#include "standins/visio/document.h"

#include <cctype>
#include <vector>

#include "platform/afx/cstring.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"

namespace visio_standin {

namespace {

// The rows a sheet of a kind has, with the default formulas of their cells; a null formula
// marks a column the row does not have.
struct RowDefaults {
    short row;
    std::vector<const char*> formulas;
    short section = drawing::kSectionObject;
};

const std::vector<RowDefaults>& ShapeRows() {
    static const std::vector<RowDefaults> rows = {
        {drawing::kRowXFormOut,
         {"0 in", "0 in", "1 in", "1 in", "Width*0.5", "Height*0.5", "0 deg"}},
        {drawing::kRowLine, {"0.01 in", "0", "1", "0 in", "2", "0", "0", "0", "2"}},
        {drawing::kRowFill, {"1", "0", "1", "0", "1", "0"}},
        // The text block: margins, vertical alignment and the text's background (0: none).
        {drawing::kRowText, {"4 pt", "4 pt", "4 pt", "4 pt", "1", "0"}},
        {drawing::kRowTextXForm,
         {"Width*0.5", "Height*0.5", "Width*1", "Height*1", "TxtWidth*0.5", "TxtHeight*0.5",
          "0 deg"}},
        // The first row of the character section: the text's font, colour and size.
        {0,
         {"0", "0", nullptr, nullptr, nullptr, nullptr, nullptr, "12 pt"},
         drawing::kSectionCharacter},
    };
    return rows;
}

const std::vector<RowDefaults>& LineRows() {
    static const std::vector<RowDefaults> rows = {
        {drawing::kRowXForm1D, {"0 in", "0 in", "1 in", "0 in"}},
    };
    return rows;
}

const std::vector<RowDefaults>& SheetRows() {
    static const std::vector<RowDefaults> rows = {
        {drawing::kRowPage, {"8.5 in", "11 in", "0.125 in", "-0.125 in", "1 in", "1 in", "0", "0"}},
    };
    return rows;
}

const char* DefaultIn(const std::vector<RowDefaults>& rows, CellAddress address) {
    for (const RowDefaults& r : rows) {
        if (r.section == address.section && r.row == address.row) {
            return address.column >= 0 &&
                           static_cast<std::size_t>(address.column) < r.formulas.size()
                       ? r.formulas[static_cast<std::size_t>(address.column)]
                       : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

std::size_t DocumentData::AddPage() {
    drawing.pages.push_back(
        drawing::MakePage("Page-" + std::to_string(drawing.pages.size() + 1), 8.5, 11));
    activePage = drawing.pages.size() - 1;
    return activePage;
}

const drawing::DrawingPage* DocumentData::ActivePage() const {
    return activePage < drawing.pages.size() ? &drawing.pages[activePage] : nullptr;
}

std::shared_ptr<DocumentData> NewDocument(std::u16string name) {
    auto document = std::make_shared<DocumentData>();
    document->name = std::move(name);
    document->AddPage();
    return document;
}

SheetRef::SheetRef(std::shared_ptr<DocumentData> document, std::size_t page, int id)
    : m_document(std::move(document)), m_page(page), m_id(id) {}

drawing::DrawingPage& SheetRef::page() const {
    return m_document->drawing.pages.at(m_page);
}

drawing::DrawingShape* SheetRef::shape() const {
    return m_id == 0 ? nullptr : page().FindShape(m_id);
}

drawing::CellMap& SheetRef::cells() const {
    drawing::DrawingShape* s = shape();
    return s == nullptr ? page().cells : s->cells;
}

bool SheetRef::HasCell(CellAddress address) const {
    if (cells().count(address) != 0) {
        return true;
    }
    if (isPageSheet()) {
        return DefaultIn(SheetRows(), address) != nullptr;
    }
    const drawing::DrawingShape* s = shape();
    if (address.section == drawing::kSectionGeometry) {
        return s != nullptr && drawing::HasGeometryCell(*s, address);
    }
    return DefaultIn(ShapeRows(), address) != nullptr ||
           (s != nullptr && s->kind == drawing::ShapeKind::Line &&
            DefaultIn(LineRows(), address) != nullptr);
}

std::string SheetRef::Formula(CellAddress address) const {
    const drawing::CellMap& map = cells();
    if (auto it = map.find(address); it != map.end()) {
        return it->second;
    }
    if (!HasCell(address)) {
        return {};
    }
    if (address.section == drawing::kSectionGeometry) {
        const std::string* kind = drawing::GeometryFormula(*shape(), address);
        return kind == nullptr ? std::string() : *kind;
    }
    const char* fallback =
        isPageSheet() ? DefaultIn(SheetRows(), address) : DefaultIn(ShapeRows(), address);
    if (fallback == nullptr) {
        fallback = DefaultIn(LineRows(), address);
    }
    return fallback == nullptr ? std::string() : std::string(fallback);
}

bool SheetRef::Takes(CellAddress address, std::string_view formula) const {
    const drawing::DrawingShape* s = shape();
    return s == nullptr || drawing::GeometryFormulaFits(*s, address, formula);
}

void SheetRef::SetFormula(CellAddress address, std::string formula) const {
    drawing::DrawingShape* line = shape();
    if (line != nullptr && line->kind == drawing::ShapeKind::Line &&
        address.section == drawing::kSectionObject && address.row == drawing::kRowXForm1D &&
        (address.column == drawing::kBeginX.column || address.column == drawing::kEndX.column)) {
        const int glued = GluedShapeOf(formula);
        const int target = glued != line->id && page().FindShape(glued) != nullptr ? glued : 0;
        (address.column == drawing::kBeginX.column ? line->beginConnectedTo
                                                   : line->endConnectedTo) = target;
    }
    if (line != nullptr && address.section == drawing::kSectionGeometry) {
        drawing::OwnGeometry(*line);
    }
    cells()[address] = std::move(formula);
}

int GluedShapeOf(std::string_view formula) {
    constexpr std::string_view kSheet = "Sheet.";
    const std::size_t at = formula.find(kSheet);
    if (at == std::string_view::npos ||
        (at > 0 && (std::isalnum(static_cast<unsigned char>(formula[at - 1])) != 0 ||
                    formula[at - 1] == '_'))) {
        return 0;
    }
    int id = 0;
    std::size_t i = at + kSheet.size();
    const std::size_t digits = i;
    while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])) != 0 &&
           id < 100000) {
        id = id * 10 + (formula[i] - '0');
        ++i;
    }
    return i > digits && i < formula.size() && formula[i] == '!' ? id : 0;
}

std::u16string Utf16(const std::string& text) {
    return CString::FromUtf8(text).str();
}

std::string Utf8(std::u16string_view text) {
    return CString(text).ToUtf8();
}

std::u16string FileNameOf(std::u16string_view path) {
    const auto slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace visio_standin
