/*
 * Builds a Visio package in memory from a few shapes, writing the XML as plain strings. Page opens
 * a page, and the calls that add shapes append to the shapes text of the newest page, so a Page
 * call must come before them. The three kinds of line all pass through AnyLine, which also adds
 * glue records to the same page's connects text. Bytes then wraps the gathered text of the pages
 * in the parts and relationships of a package, and Save writes that to disk. The builder calls
 * return the drawing itself, so they can be chained.
 */
#include "tests/tools/drawing_check/hand_made.h"

#include <cmath>
#include <fstream>

#include "standins/visio/drawing/package.h"

namespace drawing_check_test {

namespace {

// Seventeen significant digits are enough for a double to read back as exactly the same value, so
// comparisons with a test's coordinates suffer no loss here. The longest result, with sign, point
// and exponent, is about 24 characters, well within the buffer.
std::string Num(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

std::string Cell(const std::string& name, double value) {
    return "<Cell N=\"" + name + "\" V=\"" + Num(value) + "\"/>";
}

// Enough for text between tags, where only these two characters would start markup. Quotes pass
// unchanged, so the result does not suit an attribute value.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    }
    return out;
}

// The pin is the centre of the text block, given in the shape's frame, while blockX and blockY are
// its lower left corner; hence the added halves. A block at (0, -0.5) of 2 by 1 gets its pin at
// (1, 0) and its local pin at (1, 0.5). The block flag alone chooses between block and shape, not
// a width of zero.
std::string TextCells(const TextOptions& t, double width, double height) {
    std::string xml;
    const double w = t.block ? t.blockWidth : width;
    const double h = t.block ? t.blockHeight : height;
    xml += Cell("TxtPinX", t.block ? t.blockX + w / 2 : width / 2);
    xml += Cell("TxtPinY", t.block ? t.blockY + h / 2 : height / 2);
    xml += Cell("TxtWidth", w) + Cell("TxtHeight", h) + Cell("TxtLocPinX", w / 2) +
           Cell("TxtLocPinY", h / 2);
    if (t.background) {
        xml += "<Cell N=\"TextBkgnd\" V=\"#FFFFFF\"/>";
    }
    return xml;
}

// Lengths in the file are in inches, so points are divided by 72: 10 pt becomes about 0.1389. With
// an empty font the cell is left out altogether, rather than written empty.
std::string CharacterSection(const TextOptions& t) {
    std::string xml = "<Section N=\"Character\"><Row IX=\"0\">" + Cell("Size", t.points / 72);
    if (!t.font.empty()) {
        xml += "<Cell N=\"Font\" V=\"" + t.font + "\"/>";
    }
    return xml + "</Row></Section>";
}

std::string Row(const std::string& type, double x, double y, const std::string& more = "") {
    return "<Row T=\"" + type + "\">" + Cell("X", x) + Cell("Y", y) + more + "</Row>";
}

}  // namespace

HandMadeDrawing& HandMadeDrawing::Page(const std::string& name, double width, double height) {
    m_pages.push_back({name, width, height, "", ""});
    return *this;
}

HandMadeDrawing& HandMadeDrawing::Box(int id, const std::string& name, Point low, Point high,
                                      const std::string& text, const TextOptions& t, bool shows) {
    const double w = high.x - low.x;
    const double h = high.y - low.y;
    // This refers to the string inside the last page, so no page may be added while it is in use:
    // growing the vector could move the strings.
    std::string& xml = Shapes();
    xml += "<Shape ID=\"" + std::to_string(id) + "\" NameU=\"" + name +
           "\" Type=\"Shape\" LineStyle=\"0\" FillStyle=\"0\" TextStyle=\"0\">";
    // The pin is the box's centre on the page, and the local pin is the same point in the box's
    // own frame. Corners (1, 2) and (3, 3) give width 2, height 1, pin (2, 2.5) and local pin (1,
    // 0.5).
    xml += Cell("PinX", low.x + w / 2) + Cell("PinY", low.y + h / 2) + Cell("Width", w) +
           Cell("Height", h) + Cell("LocPinX", w / 2) + Cell("LocPinY", h / 2) + Cell("Angle", 0);
    // Pattern 0 means no line and no fill. The geometry below is still written in full, so the box
    // keeps its outline and size though nothing of it is painted.
    if (!shows) {
        xml += Cell("LinePattern", 0) + Cell("FillPattern", 0);
    }
    if (!text.empty()) {
        xml += TextCells(t, w, h) + CharacterSection(t);
    }
    // The corners are in the box's own frame, starting at its lower left, and the last row returns
    // to the start to close the path.
    xml += "<Section N=\"Geometry\" IX=\"0\">" + Cell("NoFill", 0) + Cell("NoLine", 0) +
           Cell("NoShow", 0) + Row("MoveTo", 0, 0) + Row("LineTo", w, 0) + Row("LineTo", w, h) +
           Row("LineTo", 0, h) + Row("LineTo", 0, 0) + "</Section>";
    if (!text.empty()) {
        xml += "<Text>" + Escaped(text) + "</Text>";
    }
    xml += "</Shape>";
    return *this;
}

HandMadeDrawing& HandMadeDrawing::Line(int id, const std::string& name,
                                       const std::vector<Point>& route, int begin, int end,
                                       const std::string& text, const TextOptions& t, bool arrow,
                                       int pattern) {
    return AnyLine(id, name, route, begin, end, text, t, arrow, pattern, 0);
}

HandMadeDrawing& HandMadeDrawing::PolylineLine(int id, const std::vector<Point>& route, int begin,
                                               int end) {
    return AnyLine(id, "", route, begin, end, "", {}, true, 1, 1);
}

HandMadeDrawing& HandMadeDrawing::NurbsLine(int id, const std::vector<Point>& route, int begin,
                                            int end) {
    return AnyLine(id, "", route, begin, end, "", {}, true, 1, 2);
}

HandMadeDrawing& HandMadeDrawing::AnyLine(int id, const std::string& name,
                                          const std::vector<Point>& route, int begin, int end,
                                          const std::string& text, const TextOptions& t, bool arrow,
                                          int pattern, int geometry) {
    // The route must hold at least one point, as front and back of an empty vector are undefined.
    // With a single point the length and the angle are both 0.
    const Point b = route.front();
    const Point e = route.back();
    const double length = std::hypot(e.x - b.x, e.y - b.y);
    const double angle = std::atan2(e.y - b.y, e.x - b.x);
    // A point of the page in the line's own frame: x along the line from its begin point.
    const auto local = [&](Point p) {
        // Turns the offset from the begin point back by the line's angle. For a line from (1, 1)
        // to (1, 3), the angle is a quarter turn, and the page point (0, 2) has offset (-1, 1) and
        // becomes (1, 1): one inch along, one inch to the left.
        const double dx = p.x - b.x;
        const double dy = p.y - b.y;
        return Point{dx * std::cos(angle) + dy * std::sin(angle),
                     -dx * std::sin(angle) + dy * std::cos(angle)};
    };
    std::string& xml = Shapes();
    xml += "<Shape ID=\"" + std::to_string(id) + "\"" +
           (name.empty() ? std::string() : " NameU=\"" + name + "\"") +
           " Type=\"Shape\" LineStyle=\"0\" FillStyle=\"0\" TextStyle=\"0\">";
    // The frame is the straight segment from begin to end, with its pin at the middle and no
    // height. Bends of the route may therefore lie outside it, with local y above or below 0.
    xml += Cell("PinX", (b.x + e.x) / 2) + Cell("PinY", (b.y + e.y) / 2) + Cell("Width", length) +
           Cell("Height", 0) + Cell("LocPinX", length / 2) + Cell("LocPinY", 0) +
           Cell("Angle", angle) + Cell("BeginX", b.x) + Cell("BeginY", b.y) + Cell("EndX", e.x) +
           Cell("EndY", e.y) + Cell("LinePattern", pattern) + Cell("EndArrow", arrow ? 4 : 0);
    if (!text.empty()) {
        TextOptions block = t;
        // A line has height 0, so the shape's own size would give a text block of no height.
        // Instead the block is as long as the line and one text line high: 10 pt gives 1.2 * 10 /
        // 72, about 0.167. Starting it at -h / 2 puts its centre on the line. A block the caller
        // set is kept.
        if (!block.block) {
            const double h = 1.2 * t.points / 72;
            block.block = true;
            block.blockWidth = length;
            block.blockHeight = h;
            block.blockX = 0;
            block.blockY = -h / 2;
        }
        xml += TextCells(block, length, 0) + CharacterSection(t);
    }
    xml += "<Section N=\"Geometry\" IX=\"0\">" + Cell("NoFill", 1) + Cell("NoLine", 0) +
           Cell("NoShow", 0) + Row("MoveTo", 0, 0);
    const Point last = local(e);
    if (geometry == 0) {
        // Starts at 1 because the MoveTo row already stands at the begin point, which is the local
        // origin.
        for (std::size_t i = 1; i < route.size(); ++i) {
            const Point p = local(route[i]);
            xml += Row("LineTo", p.x, p.y);
        }
    } else if (geometry == 1) {
        std::string formula = "POLYLINE(1, 1";
        // Only the inner points go into the formula: the begin point is the MoveTo row and the end
        // is this row's X and Y. A route of four points gives two pairs, and one of two points
        // gives none.
        for (std::size_t i = 1; i + 1 < route.size(); ++i) {
            const Point p = local(route[i]);
            formula += ", " + Num(p.x) + ", " + Num(p.y);
        }
        formula += ")";
        xml += Row("PolylineTo", last.x, last.y, "<Cell N=\"A\" V=\"0\" F=\"" + formula + "\"/>");
    } else {
        // Degree 1: the knots are the control points' numbers.
        const std::size_t n = route.size() - 1;
        std::string formula = "NURBS(" + Num(static_cast<double>(n)) + ", 1, 1, 1";
        for (std::size_t i = 1; i + 1 < route.size(); ++i) {
            const Point p = local(route[i]);
            formula +=
                ", " + Num(p.x) + ", " + Num(p.y) + ", " + Num(static_cast<double>(i)) + ", 1";
        }
        formula += ")";
        xml += Row("NURBSTo", last.x, last.y,
                   Cell("A", static_cast<double>(n)) + Cell("B", 1) + Cell("C", 0) + Cell("D", 1) +
                       "<Cell N=\"E\" V=\"0\" F=\"" + formula + "\"/>");
    }
    xml += "</Section>";
    if (!text.empty()) {
        xml += "<Text>" + Escaped(text) + "</Text>";
    }
    xml += "</Shape>";
    std::string& connects = m_pages.back().connects;
    // Zero stands for an unglued end, so a shape with ID 0 cannot be a target. The glue is only a
    // record: the coordinates stay those of the route, whether or not they touch the shape named.
    if (begin != 0) {
        connects += "<Connect FromSheet=\"" + std::to_string(id) +
                    "\" FromCell=\"BeginX\" FromPart=\"9\" ToSheet=\"" + std::to_string(begin) +
                    "\" ToCell=\"PinX\" ToPart=\"3\"/>";
    }
    if (end != 0) {
        connects += "<Connect FromSheet=\"" + std::to_string(id) +
                    "\" FromCell=\"EndX\" FromPart=\"12\" ToSheet=\"" + std::to_string(end) +
                    "\" ToCell=\"PinX\" ToPart=\"3\"/>";
    }
    return *this;
}

HandMadeDrawing& HandMadeDrawing::Callout(int label, int target) {
    std::string& xml = Shapes();
    const std::string opening = "<Shape ID=\"" + std::to_string(label) + "\"";
    // The label must already be on the current page, since only that page's text is searched. The
    // closing quote in the pattern keeps ID 1 from matching ID 12, and shape text cannot match
    // because its opening angle brackets are escaped. The new cell goes right after the start tag,
    // ahead of the shape's other cells.
    const std::size_t at = xml.find(opening);
    const std::size_t cells = xml.find('>', at) + 1;
    xml.insert(cells, "<Cell N=\"Relationships\" V=\"0\" F=\"SUM(DEPENDSON(6,Sheet." +
                          std::to_string(target) + "!SheetRef()))\"/>");
    return *this;
}

HandMadeDrawing& HandMadeDrawing::MasterShape(int id) {
    // Only the reference to a master is written; Bytes adds no part that defines one.
    Shapes() += "<Shape ID=\"" + std::to_string(id) + "\" Type=\"Shape\" Master=\"2\">" +
                Cell("PinX", 1) + Cell("PinY", 1) + "</Shape>";
    return *this;
}

// The type goes into the row unchecked, with X and Y as its only cells, so a test can name a kind
// that needs more cells or does not exist.
HandMadeDrawing& HandMadeDrawing::RowOfKind(int id, const std::string& type) {
    Shapes() += "<Shape ID=\"" + std::to_string(id) + "\" Type=\"Shape\">" + Cell("PinX", 1) +
                Cell("PinY", 1) + Cell("Width", 1) + Cell("Height", 1) +
                "<Section N=\"Geometry\" IX=\"0\">" + Row("MoveTo", 0, 0) + Row(type, 1, 1) +
                "</Section></Shape>";
    return *this;
}

// Rebuilds the package from the pages on each call and leaves them unchanged, so shapes may still
// be added afterwards. A reader gets from part to part through relationships: the root names the
// document, the document names the page list, and that names each page.
std::string HandMadeDrawing::Bytes() const {
    const std::string ns = "http://schemas.microsoft.com/office/visio/2012/main";
    const std::string rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string pns = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    drawing::PackageWriter package;
    package.Add("[Content_Types].xml",
                head +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Default Extension=\"rels\" ContentType=\"application/"
                    "vnd.openxmlformats-package.relationships+xml\"/></Types>");
    package.Add("_rels/.rels", head + "<Relationships xmlns=\"" + pns +
                                   "\"><Relationship Id=\"rId1\" Type=\"http://"
                                   "schemas.microsoft.com/visio/2010/relationships/document\" "
                                   "Target=\"visio/document.xml\"/></Relationships>");
    // The document's style, which every shape's text inherits: margins of 4 pt.
    package.Add("visio/document.xml",
                head + "<VisioDocument xmlns=\"" + ns +
                    "\"><FaceNames><FaceName NameU=\"Calibri\"/></FaceNames><StyleSheets>"
                    "<StyleSheet ID=\"0\" NameU=\"No Style\">" +
                    Cell("LeftMargin", 4.0 / 72) + Cell("RightMargin", 4.0 / 72) +
                    Cell("TopMargin", 4.0 / 72) + Cell("BottomMargin", 4.0 / 72) +
                    Cell("VerticalAlign", 1) + Cell("LineWeight", 0.75 / 72) +
                    "</StyleSheet></StyleSheets></VisioDocument>");
    package.Add("visio/_rels/document.xml.rels",
                head + "<Relationships xmlns=\"" + pns +
                    "\"><Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/visio/2010/"
                    "relationships/pages\" Target=\"pages/pages.xml\"/></Relationships>");
    std::string pages = head + "<Pages xmlns=\"" + ns + "\" xmlns:r=\"" + rns + "\">";
    std::string rels = head + "<Relationships xmlns=\"" + pns + "\">";
    // The page list and its relationships grow together, because the rId in one must be found in
    // the other. The first page has ID 0 but rId1 and page1.xml, as IDs count from 0 and part
    // names from 1.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        pages += "<Page ID=\"" + std::to_string(i) + "\" NameU=\"" + m_pages[i].name +
                 "\"><PageSheet>" + Cell("PageWidth", m_pages[i].width) +
                 Cell("PageHeight", m_pages[i].height) + "</PageSheet><Rel r:id=\"rId" + n +
                 "\"/></Page>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.microsoft.com/visio/2010/relationships/page\" "
                "Target=\"page" +
                n + ".xml\"/>";
        package.Add(
            "visio/pages/page" + n + ".xml",
            head + "<PageContents xmlns=\"" + ns + "\"><Shapes>" + m_pages[i].shapes + "</Shapes>" +
                (m_pages[i].connects.empty() ? std::string()
                                             : "<Connects>" + m_pages[i].connects + "</Connects>") +
                "</PageContents>");
    }
    package.Add("visio/pages/pages.xml", pages + "</Pages>");
    package.Add("visio/pages/_rels/pages.xml.rels", rels + "</Relationships>");
    std::string bytes;
    (void)package.Finish(bytes);
    return bytes;
}

void HandMadeDrawing::Save(const std::string& path) const {
    // Binary mode keeps Windows from turning line feed bytes into two characters, which would
    // corrupt the package. The temporary stream is closed at the end of the statement, so the file
    // can be read once Save returns.
    std::ofstream(path, std::ios::binary) << Bytes();
}

}  // namespace drawing_check_test
