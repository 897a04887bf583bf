#pragma once
// The drawings the stand-in has open: each a drawing of the file layer (drawing/drawing.h) with
// its name, its file path and whether it has been closed; and SheetRef, one sheet of one of
// them (a shape of a page, or the page's own sheet as shape 0) as the automation objects
// address it, by page position and shape number, so that it stays valid as pages and shapes
// are added.
//
// Which cells a sheet has: the cells it holds, and the rows Visio gives every sheet of its kind
// in the object section (section 1): a shape has the transform (row 1, columns 0-6), line
// (row 2, 0-8), fill (row 3, 0-5), text block (row 11, 0-5) and text transform (row 12, 0-6)
// rows, a line also its end points (row 4, 0-3), and a page's sheet the page properties (row 10,
// 0-7). A cell of those rows that holds no formula reads as the formula Visio gives it by
// default. A drawn shape also has the text's font, colour and size in the first row of the
// character section (section 3, row 0, columns 0, 1 and 7), and the rows of its geometry
// (section 10, drawing/geometry.h): its kind's until a cell of them is written or rows are added.
//
// A line is glued to a shape as in Visio: by an end point whose formula refers to a cell of
// that shape ("Sheet.4!PinX"). Writing the BeginX or EndX formula of a line glues that end to
// the shape it names, or unglues it when it names none of the page's other shapes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "standins/visio/drawing/drawing.h"

namespace visio_standin {

using drawing::CellAddress;

struct DocumentData {
    std::u16string name;      // "Drawing1", or the file name once saved or opened
    std::u16string fullName;  // the file path as given, empty until saved or opened
    drawing::Drawing drawing;
    bool closed = false;
    // The position of the page the window shows and ActivePage answers: the first of a drawing
    // made or opened, then each page added, as Visio shows a new page at once.
    std::size_t activePage = 0;

    // A new page at the end, "Page-<n>", of Letter size, now the active one; answers its
    // position.
    std::size_t AddPage();
    // The active page; null when the drawing has none.
    const drawing::DrawingPage* ActivePage() const;
};

// A blank drawing of one page.
std::shared_ptr<DocumentData> NewDocument(std::u16string name);

class SheetRef {
public:
    SheetRef(std::shared_ptr<DocumentData> document, std::size_t page, int id);

    const std::shared_ptr<DocumentData>& document() const { return m_document; }
    std::size_t pageIndex() const { return m_page; }
    int id() const { return m_id; }
    bool isPageSheet() const { return m_id == 0; }

    drawing::DrawingPage& page() const;
    // The shape (null for the page's sheet).
    drawing::DrawingShape* shape() const;

    bool HasCell(CellAddress address) const;
    // The cell's formula (UTF-8): the one it holds, else its default; empty for a cell the
    // sheet does not have.
    std::string Formula(CellAddress address) const;
    // Whether the cell can hold the formula: a PolylineTo row's A cell takes a polyline only.
    bool Takes(CellAddress address, std::string_view formula) const;
    void SetFormula(CellAddress address, std::string formula) const;

private:
    drawing::CellMap& cells() const;

    std::shared_ptr<DocumentData> m_document;
    std::size_t m_page;
    int m_id;
};

// The number of the shape whose cell a formula names first ("Sheet.4!PinX" names 4); 0 when it
// names none.
int GluedShapeOf(std::string_view formula);

// Texts between the automation objects (UTF-16) and the drawing (UTF-8).
std::u16string Utf16(const std::string& text);
std::string Utf8(std::u16string_view text);

// The last name of a Windows or native path.
std::u16string FileNameOf(std::u16string_view path);

}  // namespace visio_standin
