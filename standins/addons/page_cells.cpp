#include "standins/addons/page_cells.h"

#include "standins/addons/addon_support.h"

void PageCells::Set(short shapeId, short section, short row, short column,
                    const std::string& formula) {
    Set(shapeId, section, row, column, CString::FromUtf8(formula));
}

void PageCells::Set(short shapeId, short section, short row, short column, const CString& formula) {
    m_cells.push_back(VisioShapeCellAddress{shapeId, section, row, column});
    m_formulas.emplace_back(formula.str());
}

void PageCells::Drawn(const CVisioShape& shape) {
    ++m_drawn;
    m_last = shape;
}

void PageCells::Write(const CVisioPage& page) {
    if (m_last.IsSet()) {
        short id = 0;
        CheckVisio(m_last.getID(id), "reading a shape's number");
        if (id != m_drawn) {
            throw AddonError("Visio numbered shape " + std::to_string(m_drawn) + " of a page as " +
                             std::to_string(id) + ", not in the order the shapes were drawn");
        }
        m_last.Release();
    }
    if (m_cells.empty()) {
        return;
    }
    CheckVisio(page.SetFormulas(m_cells, m_formulas), "writing the formulas of a page");
    m_cells.clear();
    m_formulas.clear();
}

namespace {

DrawnShape Named(CVisioShape shape, PageCells& cells, const std::string& name,
                 const std::string& text) {
    DrawnShape drawn;
    drawn.shape = std::move(shape);
    drawn.id = cells.NextShapeId();
    cells.Drawn(drawn.shape);
    if (!name.empty()) {
        CheckVisio(drawn.shape.putName(CComBSTR(CString::FromUtf8(name).str())), "naming " + name);
    }
    if (!text.empty()) {
        CheckVisio(drawn.shape.putText(CComBSTR(CString::FromUtf8(text).str())),
                   "writing the text of shape " + std::to_string(drawn.id));
    }
    return drawn;
}

}  // namespace

DrawnShape DrawBox(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                   double y2, const std::string& name, const std::string& text) {
    CVisioShape shape;
    CheckVisio(page.DrawRectangle(x1, y1, x2, y2, shape), "drawing a box");
    return Named(std::move(shape), cells, name, text);
}

DrawnShape DrawConnector(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                         double y2, const std::string& name, const std::string& text) {
    CVisioShape shape;
    CheckVisio(page.DrawLine(x1, y1, x2, y2, shape), "drawing a line");
    return Named(std::move(shape), cells, name, text);
}

CVisioPage PageOf(const CVisioDocument& document, int number) {
    CVisioPages pages;
    CheckVisio(document.Pages(pages), "reaching the drawing's pages");
    CVisioPage page;
    if (number == 1) {
        CheckVisio(pages.Item(CComVariant(std::int16_t{1}), page), "reaching the first page");
    } else {
        CheckVisio(pages.Add(page), "adding a page");
    }
    return page;
}
