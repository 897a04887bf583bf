#include "standins/addons/drawing/page_cells.h"

#include <charconv>
#include <cmath>

#include "standins/addons/addon_support.h"

namespace {

// A number as the cells of a drawn shape hold it: the shortest text that reads back as the
// same number.
std::string ShapeNumber(double value) {
    if (value == 0.0 || !std::isfinite(value)) {
        return "0";
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

CComBSTR Bstr(const std::string& utf8) {
    return CComBSTR(CString::FromUtf8(utf8).str());
}

}  // namespace

void PageCells::Set(short shapeId, short section, short row, short column,
                    const std::string& formula) {
    Set(shapeId, section, row, column, CString::FromUtf8(formula));
}

void PageCells::Set(short shapeId, short section, short row, short column, const CString& formula) {
    m_cells.push_back(VisioShapeCellAddress{shapeId, section, row, column});
    m_formulas.emplace_back(formula.str());
}

short PageCells::Drop(const CVisioPage& page, const char16_t* master, double x, double y,
                      const std::string& name, const std::string& text) {
    if (m_masters.empty()) {
        m_page = page;
    } else if (m_page.GetUnknown() != page.GetUnknown()) {
        throw AddonError("shapes of two pages were gathered to be drawn together");
    }
    const short id = NextShapeId();
    ++m_drawn;
    m_masters.emplace_back(master);
    m_xy.insert(m_xy.end(), {x, y});
    if (!name.empty()) {
        m_namedIds.push_back(id);
        m_names.push_back(Bstr(name));
    }
    if (!text.empty()) {
        m_textIds.push_back(id);
        m_texts.push_back(Bstr(text));
    }
    return id;
}

void PageCells::Write(const CVisioPage& page) {
    if (!m_masters.empty()) {
        if (m_page.GetUnknown() != page.GetUnknown()) {
            throw AddonError("the shapes gathered for one page were to be drawn on another");
        }
        std::vector<short> ids;
        CheckVisio(page.DropMany(m_masters, m_xy, ids), "drawing the shapes of a page");
        const int first = m_drawn - static_cast<int>(m_masters.size()) + 1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int expected = first + static_cast<int>(i);
            if (ids[i] != expected) {
                throw AddonError("Visio numbered shape " + std::to_string(expected) +
                                 " of a page as " + std::to_string(ids[i]) +
                                 ", not in the order the shapes were drawn");
            }
        }
        m_page.Release();
        m_masters.clear();
        m_xy.clear();
    }
    if (!m_namedIds.empty()) {
        CheckVisio(page.SetNames(m_namedIds, m_names), "naming the shapes of a page");
        m_namedIds.clear();
        m_names.clear();
    }
    if (!m_textIds.empty()) {
        CheckVisio(page.SetTexts(m_textIds, m_texts), "writing the texts of a page's shapes");
        m_textIds.clear();
        m_texts.clear();
    }
    if (m_cells.empty()) {
        return;
    }
    CheckVisio(page.SetFormulas(m_cells, m_formulas), "writing the formulas of a page");
    m_cells.clear();
    m_formulas.clear();
}

DrawnShape DrawBox(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                   double y2, const std::string& name, const std::string& text) {
    // An instance of the rectangle master is 1 inch square about its pin.
    const short id = cells.Drop(page, u"Rectangle", (x1 + x2) / 2, (y1 + y2) / 2, name, text);
    const double width = std::fabs(x2 - x1);
    const double height = std::fabs(y2 - y1);
    if (width != 1.0) {
        cells.Set(id, visSectionObject, visRowXFormOut, visXFormWidth, ShapeNumber(width));
    }
    if (height != 1.0) {
        cells.Set(id, visSectionObject, visRowXFormOut, visXFormHeight, ShapeNumber(height));
    }
    return DrawnShape{id};
}

DrawnShape DrawConnector(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                         double y2, const std::string& name, const std::string& text) {
    // An instance of the line master runs 1 inch from left to right through its pin.
    const double x = (x1 + x2) / 2;
    const double y = (y1 + y2) / 2;
    const short id = cells.Drop(page, u"Line", x, y, name, text);
    if (x1 != x - 0.5 || x2 != x + 0.5 || y1 != y || y2 != y) {
        cells.Set(id, visSectionObject, visRowXForm1D, vis1DBeginX, ShapeNumber(x1));
        cells.Set(id, visSectionObject, visRowXForm1D, vis1DBeginY, ShapeNumber(y1));
        cells.Set(id, visSectionObject, visRowXForm1D, vis1DEndX, ShapeNumber(x2));
        cells.Set(id, visSectionObject, visRowXForm1D, vis1DEndY, ShapeNumber(y2));
    }
    return DrawnShape{id};
}

DrawnShape DrawRoute(const CVisioPage& page, PageCells& cells,
                     const std::vector<std::pair<double, double>>& route, const EndFormulas& ends,
                     const std::string& text) {
    if (route.size() < 2) {
        throw AddonError("a route of fewer than two points was to be drawn");
    }
    const auto [x0, y0] = route.front();
    const auto [x1, y1] = route.back();
    const short id = cells.Drop(page, u"Polyline", (x0 + x1) / 2, (y0 + y1) / 2, "", text);
    const short ends1D[] = {vis1DBeginX, vis1DBeginY, vis1DEndX, vis1DEndY};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        cells.Set(id, visSectionObject, visRowXForm1D, ends1D[i], ends[i]);
    }
    // The points between, in the frame's own inches (type 1), not as fractions of its width and
    // height, which may be nought.
    std::string polyline = "POLYLINE(1, 1";
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        polyline +=
            ", " + ShapeNumber(route[i].first - x0) + ", " + ShapeNumber(route[i].second - y0);
    }
    polyline += ")";
    // The master's MoveTo row stands at the frame's origin already.
    constexpr short kPolylineTo = visRowVertex + 1;
    cells.Set(id, visSectionFirstComponent, kPolylineTo, visX, ShapeNumber(x1 - x0));
    cells.Set(id, visSectionFirstComponent, kPolylineTo, visY, ShapeNumber(y1 - y0));
    cells.Set(id, visSectionFirstComponent, kPolylineTo, visPolylineData, polyline);
    return DrawnShape{id};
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
