#include "standins/visio/drawing/sheet_values.h"

#include <charconv>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/geometry.h"

namespace drawing {

namespace {

// Cell references are followed this deep at most: enough for any real formula, and a cycle of
// references ends without a value.
constexpr int kMaxReferenceDepth = 16;
// References followed for one value at most.
constexpr int kMaxSteps = 10000;

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return m_depth > kMaxReferenceDepth; }

private:
    int& m_depth;
};

// The address of a cell named in a formula ("Width", "LineColor", "Geometry1.X2").
std::optional<CellAddress> AddressOfName(std::string_view name) {
    if (std::optional<CellInfo> info = FindCell(CellPlace::Sheet, name)) {
        return info->address;
    }
    constexpr std::string_view kGeometry = "Geometry1.";
    if (name.starts_with(kGeometry) && name.size() > kGeometry.size() + 1) {
        const char axis = name[kGeometry.size()];
        const std::string_view digits = name.substr(kGeometry.size() + 1);
        short row = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
        if ((axis == 'X' || axis == 'Y') && ec == std::errc() &&
            end == digits.data() + digits.size() && row >= kRowFirstVertex) {
            return CellAddress{kSectionGeometry, row, axis == 'X' ? kGeometryX : kGeometryY};
        }
    }
    return std::nullopt;
}

}  // namespace

const CellMap& StyleCells() {
    static const CellMap kStyle = [] {
        CellMap cells;
        cells[kLineWeight] = "0.75 pt";
        cells[kLineColor] = "0";
        cells[kLinePattern] = "1";
        cells[kFillForegnd] = "1";
        cells[kFillBkgnd] = "0";
        cells[kFillPattern] = "1";
        cells[{kSectionObject, kRowText, 0}] = "4 pt";  // margins
        cells[{kSectionObject, kRowText, 1}] = "4 pt";
        cells[{kSectionObject, kRowText, 2}] = "4 pt";
        cells[{kSectionObject, kRowText, 3}] = "4 pt";
        cells[{kSectionObject, kRowText, 4}] = "1";  // vertically centred
        cells[kCharFont] = "0";                      // the document's own font
        cells[kCharColor] = "0";
        cells[kCharSize] = "12 pt";
        cells[{kSectionParagraph, 0, 6}] = "1";  // centred
        return cells;
    }();
    return kStyle;
}

const CellMap& KindCells(ShapeKind kind) {
    static const CellMap kBox = [] {
        CellMap cells;
        cells[kLocPinX] = "Width*0.5";
        cells[kLocPinY] = "Height*0.5";
        cells[kAngle] = "0 deg";
        cells[kTxtPinX] = "Width*0.5";
        cells[kTxtPinY] = "Height*0.5";
        cells[kTxtWidth] = "Width*1";
        cells[kTxtHeight] = "Height*1";
        cells[kTxtLocPinX] = "TxtWidth*0.5";
        cells[kTxtLocPinY] = "TxtHeight*0.5";
        return cells;
    }();
    static const CellMap kLine = [] {
        CellMap cells = kBox;
        cells[kPinX] = "GUARD((BeginX+EndX)/2)";
        cells[kPinY] = "GUARD((BeginY+EndY)/2)";
        cells[kWidth] = "GUARD(SQRT((EndX-BeginX)^2+(EndY-BeginY)^2))";
        cells[kHeight] = "0";
        cells[kAngle] = "GUARD(ATAN2(EndY-BeginY,EndX-BeginX))";
        return cells;
    }();
    return kind == ShapeKind::Line ? kLine : kBox;
}

const CellMap& PageDefaultCells() {
    static const CellMap kPage = [] {
        CellMap cells;
        cells[kPageWidth] = "8.5 in";
        cells[kPageHeight] = "11 in";
        cells[kPageScale] = "1 in";
        cells[kDrawingScale] = "1 in";
        return cells;
    }();
    return kPage;
}

const std::string* PageValues::Formula(const DrawingShape* shape, CellAddress address) const {
    if (shape != nullptr && address.section == kSectionGeometry) {
        return GeometryFormula(*shape, address);
    }
    const CellMap& own = shape != nullptr ? shape->cells : m_page.cells;
    if (auto it = own.find(address); it != own.end()) {
        return &it->second;
    }
    return InheritedFormula(shape, address);
}

const std::string* PageValues::InheritedFormula(const DrawingShape* shape,
                                                CellAddress address) const {
    if (shape != nullptr) {
        const CellMap& kind = KindCells(shape->kind);
        if (auto it = kind.find(address); it != kind.end()) {
            return &it->second;
        }
    }
    const CellMap& inherited = shape != nullptr ? StyleCells() : PageDefaultCells();
    if (auto it = inherited.find(address); it != inherited.end()) {
        return &it->second;
    }
    return nullptr;
}

std::optional<double> PageValues::Number(const DrawingShape* shape, CellAddress address) const {
    const std::string* formula = Formula(shape, address);
    if (formula == nullptr) {
        return std::nullopt;
    }
    return NumberOf(shape, *formula);
}

std::optional<std::uint32_t> PageValues::Colour(const DrawingShape* shape,
                                                CellAddress address) const {
    const std::string* formula = Formula(shape, address);
    if (formula == nullptr) {
        return std::nullopt;
    }
    return ColourOf(shape, *formula);
}

std::optional<double> PageValues::NumberOf(const DrawingShape* shape,
                                           const std::string& formula) const {
    if (m_depth == 0) {
        m_steps = 0;
    }
    DepthGuard guard(m_depth);
    if (guard.TooDeep()) {
        return std::nullopt;
    }
    return EvaluateNumber(formula, [&](std::string_view name) { return Resolve(shape, name); });
}

std::optional<std::uint32_t> PageValues::ColourOf(const DrawingShape* shape,
                                                  const std::string& formula) const {
    if (m_depth == 0) {
        m_steps = 0;
    }
    DepthGuard guard(m_depth);
    if (guard.TooDeep()) {
        return std::nullopt;
    }
    return EvaluateColour(formula, [&](std::string_view name) { return Resolve(shape, name); });
}

std::optional<double> PageValues::Resolve(const DrawingShape* shape, std::string_view name) const {
    if (++m_steps > kMaxSteps) {
        return std::nullopt;
    }
    const DrawingShape* sheet = shape;
    if (const size_t bang = name.find('!'); bang != std::string_view::npos) {
        const std::string_view owner = name.substr(0, bang);
        name = name.substr(bang + 1);
        if (owner == "ThePage") {
            sheet = nullptr;
        } else if (owner.starts_with("Sheet.")) {
            int id = 0;
            const std::string_view digits = owner.substr(6);
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
            if (ec != std::errc() || end != digits.data() + digits.size()) {
                return std::nullopt;
            }
            sheet = m_page.FindShape(id);
            if (sheet == nullptr) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    std::optional<CellAddress> address = AddressOfName(name);
    if (!address) {
        return std::nullopt;
    }
    return Number(sheet, *address);
}

}  // namespace drawing
