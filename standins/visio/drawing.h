#pragma once
// What the Visio stand-in draws: drawings of pages, pages of shapes, shapes with cells that hold
// formulas. A page has its own sheet (shape number 0) whose cells hold the page's size and
// scales. Plain data, shared by the automation objects that show it.

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace visio_standin {

// A cell of a shape by section, row and column.
struct CellKey {
    short section = 0;
    short row = 0;
    short column = 0;
    auto operator<=>(const CellKey&) const = default;
};

// What a shape's outline is: the page's sheet has none, a drawn rectangle four sides, a drawn
// line one segment along its width.
enum class ShapeGeometry { None, Rectangle, Line };

class ShapeData {
public:
    ShapeData(short id, bool pageSheet);

    short id() const { return m_id; }
    bool isPageSheet() const { return m_pageSheet; }
    std::u16string name;
    std::u16string text;
    ShapeGeometry geometry = ShapeGeometry::None;

    // Whether the shape has the cell: a drawn shape has the transform, line, fill and text
    // transform rows of its object section, a page's sheet the page properties row.
    bool HasCell(CellKey key) const;
    // The cell's formula: the one written last, else the cell's default. Empty for a cell the
    // shape does not have.
    std::u16string Formula(CellKey key) const;
    void SetFormula(CellKey key, std::u16string formula);
    // The formulas written, in address order.
    const std::map<CellKey, std::u16string>& written() const { return m_formulas; }

private:
    short m_id;
    bool m_pageSheet;
    std::map<CellKey, std::u16string> m_formulas;
};

class PageData {
public:
    explicit PageData(std::u16string pageName);

    std::u16string name;
    const std::shared_ptr<ShapeData>& sheet() const { return m_sheet; }
    const std::vector<std::shared_ptr<ShapeData>>& shapes() const { return m_shapes; }

    // A new shape with the next free number, named "Sheet.<number>".
    std::shared_ptr<ShapeData> AddShape();
    // A shape with a given number, for a drawing read back; null when the number is taken or is
    // not positive.
    std::shared_ptr<ShapeData> AddShapeWithId(short id);
    // The shape with the number (0: the page's sheet); null when there is none.
    std::shared_ptr<ShapeData> ShapeById(short id) const;

private:
    std::shared_ptr<ShapeData> m_sheet;
    std::vector<std::shared_ptr<ShapeData>> m_shapes;
    short m_nextId = 1;
};

struct DrawingData {
    std::u16string name;      // "Drawing1", or the file name once saved or opened
    std::u16string fullName;  // the file path as given, empty until saved or opened
    std::vector<std::shared_ptr<PageData>> pages;
    bool closed = false;

    // A new page at the end, named "Page-<n>".
    std::shared_ptr<PageData> AddPage();
};

// The cells a shape of the kind has (a page's sheet or a drawn shape), in address order.
std::vector<CellKey> CellsOf(bool pageSheet);
// The ShapeSheet name of a cell ("PinX", "PageWidth"), or null for a cell the kind lacks; and the
// address of a name.
const char* CellName(bool pageSheet, CellKey key);
std::optional<CellKey> CellNamed(bool pageSheet, std::string_view name);

// A blank drawing of one page.
std::shared_ptr<DrawingData> NewDrawing(std::u16string name);

// The formula of a length in inches, such as "4.25 in".
std::u16string InchesFormula(double inches);

// The last name of a Windows or native path.
std::u16string FileNameOf(std::u16string_view path);

}  // namespace visio_standin
