#include "tests/drawing_check/checked_drawing.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <regex>

#include "standins/support/text_metrics.h"
#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/package.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing_check {

namespace {

using drawing::vsdx::Child;
using drawing::vsdx::LocalName;

constexpr const char* kDocumentRel =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
constexpr const char* kPagesRel = "http://schemas.microsoft.com/visio/2010/relationships/pages";
constexpr const char* kPageRel = "http://schemas.microsoft.com/visio/2010/relationships/page";

// Visio's line spacing where a paragraph sets none: 120% of the font's size.
constexpr double kLineSpacing = 1.2;
// Curves are followed in this many straight pieces a segment.
constexpr int kCurvePieces = 24;

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The cells of one sheet as the file gives them: a Cell's value (V) and formula (F) by name,
// those of the first Character and Paragraph rows, and the Geometry sections.
struct CellValue {
    std::string value;
    std::string formula;
};
using Cells = std::map<std::string, CellValue, std::less<>>;

struct GeometryRow {
    std::string type;
    Cells cells;
};
struct Geometry {
    Cells cells;  // NoFill, NoLine, NoShow
    std::vector<GeometryRow> rows;
};

struct Sheet {
    Cells cells;
    Cells character;
    Cells paragraph;
    std::vector<Geometry> geometry;
    int lineStyle = -1;
    int fillStyle = -1;
    int textStyle = -1;
};

void ReadCells(const pugi::xml_node& parent, Cells& cells) {
    for (pugi::xml_node cell : parent.children()) {
        if (LocalName(cell) == "Cell") {
            cells[cell.attribute("N").value()] = {cell.attribute("V").value(),
                                                  cell.attribute("F").value()};
        }
    }
}

int StyleAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.as_int(-1) : -1;
}

Sheet ReadSheet(const pugi::xml_node& node) {
    Sheet sheet;
    ReadCells(node, sheet.cells);
    sheet.lineStyle = StyleAttribute(node, "LineStyle");
    sheet.fillStyle = StyleAttribute(node, "FillStyle");
    sheet.textStyle = StyleAttribute(node, "TextStyle");
    for (pugi::xml_node section : node.children()) {
        if (LocalName(section) != "Section") {
            continue;
        }
        const std::string_view name = section.attribute("N").value();
        if (name == "Character" || name == "Paragraph") {
            for (pugi::xml_node row : section.children()) {
                if (LocalName(row) == "Row" && row.attribute("IX").as_int(0) == 0) {
                    ReadCells(row, name == "Character" ? sheet.character : sheet.paragraph);
                }
            }
        } else if (name == "Geometry") {
            Geometry geometry;
            ReadCells(section, geometry.cells);
            for (pugi::xml_node row : section.children()) {
                if (LocalName(row) != "Row" || row.attribute("Del").as_int(0) == 1) {
                    continue;
                }
                GeometryRow r;
                r.type = row.attribute("T").value();
                ReadCells(row, r.cells);
                geometry.rows.push_back(std::move(r));
            }
            sheet.geometry.push_back(std::move(geometry));
        }
    }
    return sheet;
}

// Where a cell's value comes from when the shape does not hold it: the style its line, fill or
// text come from, and that style's own, up to the document's first style.
enum class Inherit { None, Line, Fill, Text };

class Styles {
public:
    void Add(int id, Sheet sheet) { m_sheets[id] = std::move(sheet); }

    const CellValue* Find(const Sheet& sheet, Cells Sheet::*part, std::string_view name,
                          Inherit inherit) const {
        const Sheet* at = &sheet;
        for (int depth = 0; at != nullptr && depth < 16; ++depth) {
            const Cells& cells = at->*part;
            if (const auto found = cells.find(name); found != cells.end()) {
                return &found->second;
            }
            const int next = inherit == Inherit::Line   ? at->lineStyle
                             : inherit == Inherit::Fill ? at->fillStyle
                             : inherit == Inherit::Text ? at->textStyle
                                                        : -1;
            const auto style = m_sheets.find(next);
            at = style == m_sheets.end() || &style->second == at ? nullptr : &style->second;
        }
        return nullptr;
    }

private:
    std::map<int, Sheet> m_sheets;
};

double Number(const Cells& cells, std::string_view name, double fallback) {
    const auto found = cells.find(name);
    if (found == cells.end()) {
        return fallback;
    }
    return ParseNumber(found->second.value).value_or(fallback);
}

// The local frame of a shape and the map from it to the page.
struct Frame {
    double pinX = 0, pinY = 0, width = 0, height = 0, locPinX = 0, locPinY = 0, angle = 0;
    bool flipX = false, flipY = false;

    Point ToPage(Point local) const {
        double x = local.x - locPinX;
        double y = local.y - locPinY;
        if (flipX) {
            x = -x;
        }
        if (flipY) {
            y = -y;
        }
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        return {pinX + x * c - y * s, pinY + x * s + y * c};
    }
};

// The numbers a function-like formula lists: "POLYLINE(0, 0, 1,2, 3,4)" -> 0 0 1 2 3 4.
std::optional<std::vector<double>> FormulaArguments(const std::string& formula,
                                                    std::string_view function) {
    const std::size_t open = formula.find('(');
    const std::size_t close = formula.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    std::string head = formula.substr(0, open);
    std::erase(head, ' ');
    std::erase(head, '=');
    if (head != function) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    std::string item;
    const auto flush = [&]() {
        std::erase(item, ' ');
        if (item.empty()) {
            return true;
        }
        const std::optional<double> value = ParseNumber(item);
        if (!value) {
            return false;
        }
        numbers.push_back(*value);
        item.clear();
        return true;
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        if (formula[i] == ',') {
            if (!flush()) {
                return std::nullopt;
            }
        } else {
            item += formula[i];
        }
    }
    if (!flush()) {
        return std::nullopt;
    }
    return numbers;
}

// A point of a non-uniform rational B-spline by de Boor's algorithm.
Point NurbsPoint(const std::vector<Point>& points, const std::vector<double>& weights,
                 const std::vector<double>& knots, int degree, double t) {
    const int n = static_cast<int>(points.size()) - 1;
    int k = degree;
    while (k < n && t >= knots[static_cast<std::size_t>(k + 1)]) {
        ++k;
    }
    struct H {
        double x, y, w;
    };
    std::vector<H> d(static_cast<std::size_t>(degree + 1));
    for (int j = 0; j <= degree; ++j) {
        const auto& p = points[static_cast<std::size_t>(j + k - degree)];
        const double w = weights[static_cast<std::size_t>(j + k - degree)];
        d[static_cast<std::size_t>(j)] = {p.x * w, p.y * w, w};
    }
    for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
            const double left = knots[static_cast<std::size_t>(j + k - degree)];
            const double right = knots[static_cast<std::size_t>(j + 1 + k - r)];
            const double alpha = right > left ? (t - left) / (right - left) : 0;
            H& a = d[static_cast<std::size_t>(j)];
            const H& b = d[static_cast<std::size_t>(j - 1)];
            a = {(1 - alpha) * b.x + alpha * a.x, (1 - alpha) * b.y + alpha * a.y,
                 (1 - alpha) * b.w + alpha * a.w};
        }
    }
    const H& h = d[static_cast<std::size_t>(degree)];
    return h.w != 0 ? Point{h.x / h.w, h.y / h.w} : Point{h.x, h.y};
}

// The point a fraction s of the way along the circular arc from a through m to b.
Point ArcPoint(Point a, Point m, Point b, double s) {
    const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
    const double a2 = a.x * a.x + a.y * a.y;
    const double m2 = m.x * m.x + m.y * m.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const Point c{(a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
                  (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d};
    const double radius = Distance(a, c);
    const double tau = 2 * std::numbers::pi;
    const double start = std::atan2(a.y - c.y, a.x - c.x);
    const auto turn = [&](Point p) {
        return std::fmod(std::atan2(p.y - c.y, p.x - c.x) - start + 2 * tau, tau);
    };
    // Anticlockwise when the middle comes before the end that way round, else clockwise.
    const double sweep = turn(m) <= turn(b) ? turn(b) : turn(b) - tau;
    const double angle = start + sweep * s;
    return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
}

// Follows one Geometry section's rows into paths in the shape's local frame.
bool FollowGeometry(const Geometry& g, const Frame& f, std::vector<Path>& paths,
                    std::vector<bool>& closed, std::string& why) {
    Path current;
    Point at{0, 0};
    const auto finish = [&]() {
        if (current.size() >= 2) {
            const bool isClosed = Distance(current.front(), current.back()) < 1e-9;
            paths.push_back(current);
            closed.push_back(isClosed);
        }
        current.clear();
    };
    const auto lineTo = [&](Point p) {
        if (current.empty()) {
            current.push_back(at);
        }
        current.push_back(p);
        at = p;
    };
    for (const GeometryRow& row : g.rows) {
        const double x = Number(row.cells, "X", 0);
        const double y = Number(row.cells, "Y", 0);
        const std::string& t = row.type;
        if (t == "MoveTo" || t == "RelMoveTo") {
            finish();
            at = t == "MoveTo" ? Point{x, y} : Point{x * f.width, y * f.height};
        } else if (t == "LineTo") {
            lineTo({x, y});
        } else if (t == "RelLineTo") {
            lineTo({x * f.width, y * f.height});
        } else if (t == "ArcTo") {
            // A circular arc to (x, y) whose middle stands the bow A off the chord's middle: a
            // positive bow to the right of the way from start to end (the arc runs
            // anticlockwise about its centre).
            const Point start = at;
            const Point end{x, y};
            const double bow = Number(row.cells, "A", 0);
            const double chord = Distance(start, end);
            if (std::abs(bow) < 1e-9 || chord < 1e-12) {
                lineTo(end);
                continue;
            }
            const Point right{(end.y - start.y) / chord, -(end.x - start.x) / chord};
            const Point apex{(start.x + end.x) / 2 + right.x * bow,
                             (start.y + end.y) / 2 + right.y * bow};
            for (int i = 1; i <= kCurvePieces; ++i) {
                lineTo(i == kCurvePieces
                           ? end
                           : ArcPoint(start, apex, end, static_cast<double>(i) / kCurvePieces));
            }
        } else if (t == "PolylineTo") {
            const auto found = row.cells.find("A");
            std::optional<std::vector<double>> args;
            if (found != row.cells.end()) {
                args = FormulaArguments(
                    found->second.formula.empty() ? found->second.value : found->second.formula,
                    "POLYLINE");
            }
            if (!args || args->size() < 2 || args->size() % 2 != 0) {
                why = "a PolylineTo row whose POLYLINE formula cannot be read";
                return false;
            }
            const bool relX = (*args)[0] == 0;
            const bool relY = (*args)[1] == 0;
            for (std::size_t i = 2; i + 1 < args->size(); i += 2) {
                lineTo({relX ? (*args)[i] * f.width : (*args)[i],
                        relY ? (*args)[i + 1] * f.height : (*args)[i + 1]});
            }
            lineTo({x, y});
        } else if (t == "NURBSTo") {
            const auto found = row.cells.find("E");
            std::optional<std::vector<double>> args;
            if (found != row.cells.end()) {
                args = FormulaArguments(
                    found->second.formula.empty() ? found->second.value : found->second.formula,
                    "NURBS");
            }
            if (!args || args->size() < 4 || (args->size() - 4) % 4 != 0) {
                why = "a NURBSTo row whose NURBS formula cannot be read";
                return false;
            }
            const double lastKnot = (*args)[0];
            const int degree = static_cast<int>((*args)[1]);
            const bool relX = (*args)[2] == 0;
            const bool relY = (*args)[3] == 0;
            std::vector<Point> points = {at};
            std::vector<double> knots = {Number(row.cells, "C", 0)};
            std::vector<double> weights = {Number(row.cells, "D", 1)};
            for (std::size_t i = 4; i + 3 < args->size(); i += 4) {
                points.push_back({relX ? (*args)[i] * f.width : (*args)[i],
                                  relY ? (*args)[i + 1] * f.height : (*args)[i + 1]});
                knots.push_back((*args)[i + 2]);
                weights.push_back((*args)[i + 3]);
            }
            points.push_back({x, y});
            knots.push_back(Number(row.cells, "A", 0));
            weights.push_back(Number(row.cells, "B", 1));
            knots.push_back(lastKnot);
            // The knots listed are one a control point and the last; the curve is clamped at
            // both ends, so the first and last knots repeat to the degree's count.
            std::vector<double> full(static_cast<std::size_t>(degree), knots.front());
            full.insert(full.end(), knots.begin(), knots.end());
            full.insert(full.end(), static_cast<std::size_t>(std::max(0, degree - 1)), lastKnot);
            if (degree < 1 || full.size() != points.size() + static_cast<std::size_t>(degree) + 1) {
                why = "a NURBSTo row whose knots do not match its control points";
                return false;
            }
            const double t0 = knots.front();
            const double pieces = kCurvePieces * static_cast<double>(points.size());
            for (int i = 1; i <= static_cast<int>(pieces); ++i) {
                const double u = t0 + (lastKnot - t0) * i / pieces;
                lineTo(i == static_cast<int>(pieces) ? Point{x, y}
                                                     : NurbsPoint(points, weights, full, degree,
                                                                  std::min(u, lastKnot - 1e-12)));
            }
        } else if (t == "RelCubBezTo") {
            const Point p0 = at;
            const Point p1{Number(row.cells, "A", 0) * f.width,
                           Number(row.cells, "B", 0) * f.height};
            const Point p2{Number(row.cells, "C", 0) * f.width,
                           Number(row.cells, "D", 0) * f.height};
            const Point p3{x * f.width, y * f.height};
            for (int i = 1; i <= kCurvePieces; ++i) {
                const double s = static_cast<double>(i) / kCurvePieces;
                const double r = 1 - s;
                lineTo({r * r * r * p0.x + 3 * r * r * s * p1.x + 3 * r * s * s * p2.x +
                            s * s * s * p3.x,
                        r * r * r * p0.y + 3 * r * r * s * p1.y + 3 * r * s * s * p2.y +
                            s * s * s * p3.y});
            }
        } else if (t == "Ellipse") {
            finish();
            const Point c{x, y};
            const Point a{Number(row.cells, "A", 0), Number(row.cells, "B", 0)};
            const Point b{Number(row.cells, "C", 0), Number(row.cells, "D", 0)};
            Path ellipse;
            for (int i = 0; i <= kCurvePieces * 2; ++i) {
                const double angle = 2 * std::numbers::pi * i / (kCurvePieces * 2);
                ellipse.push_back(
                    {c.x + (a.x - c.x) * std::cos(angle) + (b.x - c.x) * std::sin(angle),
                     c.y + (a.y - c.y) * std::cos(angle) + (b.y - c.y) * std::sin(angle)});
            }
            ellipse.back() = ellipse.front();
            paths.push_back(ellipse);
            closed.push_back(true);
        } else {
            why = "a geometry row of the kind \"" + t + "\", which the checker does not follow";
            return false;
        }
    }
    finish();
    for (Path& path : paths) {
        for (Point& p : path) {
            p = f.ToPage(p);
        }
    }
    return true;
}

// The callout relationship of a shape: "DEPENDSON(6,Sheet.5!SheetRef())" names shape 5.
int CalloutTarget(const std::string& formula) {
    static const std::regex kCallout(R"(DEPENDSON\s*\(\s*6\s*,\s*Sheet\.(\d+)!)");
    std::smatch match;
    if (std::regex_search(formula, match, kCallout)) {
        return std::stoi(match[1].str());
    }
    return 0;
}

// The text of a Text element, in document order, with its paragraphs' ends as line breaks.
void CollectText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            CollectText(child, text);
        }
    }
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || (c == '\xE2' && text.compare(i, 3, "\u2028") == 0)) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            if (c == '\xE2') {
                i += 2;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    lines.push_back(current);
    return lines;
}

class FileReader {
public:
    explicit FileReader(std::string& why) : m_why(why) {}

    bool Read(const std::string& bytes, std::vector<CheckedPage>& pages) {
        if (drawing::FileResult r = m_package.Open(bytes, {}); !r) {
            return Fail(r.message);
        }
        std::string documentPart;
        std::string pagesPart;
        if (!Target("", kDocumentRel, documentPart)) {
            return false;
        }
        pugi::xml_document document;
        if (!Part(documentPart, "VisioDocument", document)) {
            return false;
        }
        Document(document.document_element());
        if (!Target(documentPart, kPagesRel, pagesPart)) {
            return false;
        }
        pugi::xml_document pagesXml;
        if (!Part(pagesPart, "Pages", pagesXml)) {
            return false;
        }
        const std::map<std::string, std::string> pageParts = Targets(pagesPart, kPageRel);
        for (pugi::xml_node node : pagesXml.document_element().children()) {
            if (LocalName(node) != "Page") {
                continue;
            }
            CheckedPage page;
            page.name = node.attribute("NameU") ? node.attribute("NameU").value()
                                                : node.attribute("Name").value();
            const Sheet sheet = ReadSheet(Child(node, "PageSheet"));
            page.width = Number(sheet.cells, "PageWidth", 8.5);
            page.height = Number(sheet.cells, "PageHeight", 11);
            std::string relId;
            for (pugi::xml_attribute a : Child(node, "Rel").attributes()) {
                if (std::string_view(a.name()).ends_with("id")) {
                    relId = a.value();
                }
            }
            const auto part = pageParts.find(relId);
            if (part == pageParts.end()) {
                return Fail("the page \"" + page.name + "\" names no page part");
            }
            if (!Page(part->second, page)) {
                return false;
            }
            pages.push_back(std::move(page));
        }
        return true;
    }

private:
    bool Fail(std::string why) {
        m_why = std::move(why);
        return false;
    }

    bool Part(const std::string& name, const char* root, pugi::xml_document& document) {
        std::string text;
        if (drawing::FileResult r = m_package.Read(name, text); !r) {
            return Fail(r.message);
        }
        if (drawing::FileResult r = drawing::vsdx::ParsePart(name, text, root, document); !r) {
            return Fail(r.message);
        }
        return true;
    }

    static std::string Folder(const std::string& part) {
        const std::size_t slash = part.rfind('/');
        return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    }

    // The parts a part's relationships of a type lead to, by relationship id.
    std::map<std::string, std::string> Targets(const std::string& part, const char* type) {
        std::map<std::string, std::string> targets;
        const std::string folder = Folder(part);
        const std::string rels =
            part.empty() ? "_rels/.rels" : folder + "_rels/" + part.substr(folder.size()) + ".rels";
        pugi::xml_document document;
        if (!m_package.Has(rels) || !Part(rels, "Relationships", document)) {
            return targets;
        }
        for (pugi::xml_node rel : document.document_element().children()) {
            if (std::string_view(rel.attribute("Type").value()) != type) {
                continue;
            }
            std::string target = rel.attribute("Target").value();
            target = target.starts_with('/') ? target.substr(1) : folder + target;
            // "a/b/../c" -> "a/c"
            for (std::size_t up; (up = target.find("/../")) != std::string::npos;) {
                const std::size_t start = target.rfind('/', up == 0 ? 0 : up - 1);
                target.erase(start == std::string::npos ? 0 : start + 1,
                             up + 4 - (start == std::string::npos ? 0 : start + 1));
            }
            targets[rel.attribute("Id").value()] = target;
        }
        return targets;
    }

    bool Target(const std::string& part, const char* type, std::string& target) {
        const std::map<std::string, std::string> targets = Targets(part, type);
        if (targets.empty()) {
            return Fail("the package has no part that " +
                        (part.empty() ? std::string("it") : part) + " leads to of type " + type);
        }
        target = targets.begin()->second;
        return true;
    }

    void Document(const pugi::xml_node& root) {
        int index = 0;
        for (pugi::xml_node face : Child(root, "FaceNames").children()) {
            if (LocalName(face) != "FaceName") {
                continue;
            }
            const std::string name = face.attribute("NameU") ? face.attribute("NameU").value()
                                                             : face.attribute("Name").value();
            m_faces[face.attribute("ID") ? face.attribute("ID").as_int() : index] = name;
            ++index;
        }
        for (pugi::xml_node style : Child(root, "StyleSheets").children()) {
            if (LocalName(style) == "StyleSheet") {
                m_styles.Add(style.attribute("ID").as_int(), ReadSheet(style));
            }
        }
    }

    const CellValue* Cell(const Sheet& s, std::string_view name, Inherit inherit) const {
        return m_styles.Find(s, &Sheet::cells, name, inherit);
    }
    double Value(const Sheet& s, std::string_view name, Inherit inherit, double fallback) const {
        const CellValue* cell = Cell(s, name, inherit);
        return cell == nullptr ? fallback : ParseNumber(cell->value).value_or(fallback);
    }

    bool Page(const std::string& partName, CheckedPage& page) {
        pugi::xml_document contents;
        if (!Part(partName, "PageContents", contents)) {
            return false;
        }
        const pugi::xml_node root = contents.document_element();
        for (pugi::xml_node node : Child(root, "Shapes").children()) {
            if (LocalName(node) != "Shape") {
                continue;
            }
            if (node.attribute("Master") || node.attribute("MasterShape")) {
                return Fail("shape " + std::string(node.attribute("ID").value()) + " of page \"" +
                            page.name +
                            "\" is an instance of a master, which the checker does "
                            "not read");
            }
            if (Child(node, "Shapes")) {
                return Fail("shape " + std::string(node.attribute("ID").value()) + " of page \"" +
                            page.name + "\" is a group, which the checker does not read");
            }
            CheckedShape shape;
            shape.id = node.attribute("ID").as_int();
            shape.name = node.attribute("NameU") ? node.attribute("NameU").value()
                                                 : node.attribute("Name").value();
            if (!Shape(node, shape)) {
                m_why = "shape " + std::to_string(shape.id) + " of page \"" + page.name +
                        "\": " + m_why;
                return false;
            }
            page.shapes.push_back(std::move(shape));
        }
        for (pugi::xml_node node : Child(root, "Connects").children()) {
            if (LocalName(node) != "Connect") {
                continue;
            }
            const int from = node.attribute("FromSheet").as_int();
            const int to = node.attribute("ToSheet").as_int();
            const std::string_view cell = node.attribute("FromCell").value();
            for (CheckedShape& shape : page.shapes) {
                if (shape.id != from) {
                    continue;
                }
                if (cell == "BeginX") {
                    shape.beginShape = to;
                } else if (cell == "EndX") {
                    shape.endShape = to;
                }
            }
        }
        return true;
    }

    bool Shape(const pugi::xml_node& node, CheckedShape& shape) {
        const Sheet s = ReadSheet(node);
        const bool oneD = s.cells.count("BeginX") != 0 && s.cells.count("EndX") != 0;
        shape.oneDimensional = oneD;
        Frame f;
        f.pinX = Value(s, "PinX", Inherit::None, 0);
        f.pinY = Value(s, "PinY", Inherit::None, 0);
        f.width = Value(s, "Width", Inherit::None, 0);
        f.height = Value(s, "Height", Inherit::None, 0);
        f.locPinX = Value(s, "LocPinX", Inherit::None, f.width / 2);
        f.locPinY = Value(s, "LocPinY", Inherit::None, f.height / 2);
        f.angle = Value(s, "Angle", Inherit::None, 0);
        f.flipX = Value(s, "FlipX", Inherit::None, 0) != 0;
        f.flipY = Value(s, "FlipY", Inherit::None, 0) != 0;
        const double fillPattern = Value(s, "FillPattern", Inherit::Fill, 1);
        shape.linePattern = static_cast<int>(Value(s, "LinePattern", Inherit::Line, 1));
        shape.beginArrow = static_cast<int>(Value(s, "BeginArrow", Inherit::Line, 0));
        shape.endArrow = static_cast<int>(Value(s, "EndArrow", Inherit::Line, 0));
        for (const Geometry& g : s.geometry) {
            if (Number(g.cells, "NoShow", 0) != 0) {
                continue;
            }
            std::vector<Path> paths;
            std::vector<bool> closed;
            if (!FollowGeometry(g, f, paths, closed, m_why)) {
                return false;
            }
            const bool noFill = Number(g.cells, "NoFill", 0) != 0;
            const bool noLine = Number(g.cells, "NoLine", 0) != 0;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                shape.filled = shape.filled || (closed[i] && !noFill && fillPattern != 0);
                shape.stroked = shape.stroked || (!noLine && shape.linePattern != 0);
                shape.paths.push_back(paths[i]);
                shape.closed.push_back(closed[i]);
            }
        }
        if (const CellValue* relationships = Cell(s, "Relationships", Inherit::None)) {
            shape.calloutTarget = CalloutTarget(relationships->formula);
        }
        std::string text;
        if (pugi::xml_node t = Child(node, "Text")) {
            CollectText(t, text);
        }
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            return true;
        }
        return Text(s, f, text, shape);
    }

    bool Text(const Sheet& s, const Frame& f, const std::string& text, CheckedShape& shape) {
        PlacedText placed;
        placed.text = text;
        const CellValue* size = m_styles.Find(s, &Sheet::character, "Size", Inherit::Text);
        placed.size = size ? ParseNumber(size->value).value_or(12.0 / 72) : 12.0 / 72;
        if (const CellValue* font = m_styles.Find(s, &Sheet::character, "Font", Inherit::Text)) {
            if (const std::optional<double> index = ParseNumber(font->value)) {
                const auto face = m_faces.find(static_cast<int>(*index));
                placed.font = face == m_faces.end() ? std::string() : face->second;
            } else if (font->value != "Themed") {
                placed.font = font->value;
            }
        }
        // A text that names no font is shown in the reader's default, which is as wide as
        // Arial.
        placed.measuredIn = placed.font.empty() ? std::string("Arial") : placed.font;
        const CellValue* background = Cell(s, "TextBkgnd", Inherit::Text);
        placed.background = background != nullptr && !background->value.empty() &&
                            background->value != "0" &&
                            Value(s, "TextBkgndTrans", Inherit::Text, 0) < 1;
        const double txtWidth = Value(s, "TxtWidth", Inherit::None, f.width);
        const double txtHeight = Value(s, "TxtHeight", Inherit::None, f.height);
        const double txtPinX = Value(s, "TxtPinX", Inherit::None, f.width / 2);
        const double txtPinY = Value(s, "TxtPinY", Inherit::None, f.height / 2);
        const double txtLocPinX = Value(s, "TxtLocPinX", Inherit::None, txtWidth / 2);
        const double txtLocPinY = Value(s, "TxtLocPinY", Inherit::None, txtHeight / 2);
        const double txtAngle = Value(s, "TxtAngle", Inherit::None, 0);
        const double left = Value(s, "LeftMargin", Inherit::Text, 0);
        const double right = Value(s, "RightMargin", Inherit::Text, 0);
        const double top = Value(s, "TopMargin", Inherit::Text, 0);
        const double bottom = Value(s, "BottomMargin", Inherit::Text, 0);
        const CellValue* align = m_styles.Find(s, &Sheet::paragraph, "HorzAlign", Inherit::Text);
        const int horizontal = align ? static_cast<int>(ParseNumber(align->value).value_or(1)) : 1;
        const int vertical = static_cast<int>(Value(s, "VerticalAlign", Inherit::Text, 1));

        Wrapped wrapped;
        const double room = txtWidth - left - right;
        if (!WrapText(placed.measuredIn, text, placed.size, room, wrapped, m_why)) {
            return false;
        }
        placed.lines = wrapped.lines;
        placed.brokenWords = wrapped.brokenWords;
        for (const std::string& line : SplitLines(text)) {
            double width = 0;
            if (!TextWidth(placed.measuredIn, line, placed.size, width, m_why)) {
                return false;
            }
            placed.naturalWidth = std::max(placed.naturalWidth, width);
        }
        double widest = 0;
        for (double w : wrapped.widths) {
            widest = std::max(widest, w);
        }
        const double height =
            kLineSpacing * placed.size * static_cast<double>(wrapped.lines.size());
        const double blockHeight = txtHeight - top - bottom;
        placed.tallerThanBlock = height > blockHeight + 1e-6;
        // Across: as the paragraph aligns, in the room between the margins (a line wider than
        // the room, which only a cut word leaves, stands from the left margin).
        double x0 = left + (horizontal == 0   ? 0
                            : horizontal == 2 ? room - widest
                                              : (room - widest) / 2);
        // Down: as the block aligns its text; a text taller than its block spills out evenly
        // when centred.
        double y1 = txtHeight - top -
                    (vertical == 0   ? 0
                     : vertical == 2 ? blockHeight - height
                                     : (blockHeight - height) / 2);
        if (vertical == 0 && height > blockHeight) {
            y1 = txtHeight - top;
        }
        const double x1 = x0 + widest;
        const double y0 = y1 - height;
        const double c = std::cos(txtAngle);
        const double sn = std::sin(txtAngle);
        for (const Point& corner : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}}) {
            const double dx = corner.x - txtLocPinX;
            const double dy = corner.y - txtLocPinY;
            placed.extent.push_back(
                f.ToPage({txtPinX + dx * c - dy * sn, txtPinY + dx * sn + dy * c}));
        }
        shape.text = std::move(placed);
        return true;
    }

    std::string& m_why;
    drawing::PackageReader m_package;
    std::map<int, std::string> m_faces;
    Styles m_styles;
};

}  // namespace

const Polygon& CheckedShape::Outline() const {
    static const Polygon kNone;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (closed[i]) {
            return paths[i];
        }
    }
    return kNone;
}

const Path& CheckedShape::Route() const {
    static const Path kNone;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!closed[i]) {
            return paths[i];
        }
    }
    return kNone;
}

const CheckedShape* CheckedPage::Find(int id) const {
    for (const CheckedShape& shape : shapes) {
        if (shape.id == id) {
            return &shape;
        }
    }
    return nullptr;
}

bool TextWidth(const std::string& font, std::string_view text, double size, double& width,
               std::string& why) {
    try {
        const text_metrics::TextMetrics& metrics = text_metrics::TextMetrics::For(font);
        width = metrics.LineWidth(text, size * 72) / 72;
        return true;
    } catch (const text_metrics::TextMetricsError& e) {
        why = e.what();
        return false;
    }
}

bool WrapText(const std::string& font, const std::string& text, double size, double width,
              Wrapped& wrapped, std::string& why) {
    const auto measure = [&](const std::string& s, double& w) {
        return TextWidth(font, s, size, w, why);
    };
    for (const std::string& paragraph : SplitLines(text)) {
        std::string line;
        double lineWidth = 0;
        std::size_t at = 0;
        bool any = false;
        while (at <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) {
                end = paragraph.size();
            }
            std::string word = paragraph.substr(at, end - at);
            at = end + 1;
            const std::string joined = line.empty() && !any ? word : line + " " + word;
            double w = 0;
            if (!measure(joined, w)) {
                return false;
            }
            if (w <= width + 1e-9 || (line.empty() && !any && word.empty())) {
                line = joined;
                lineWidth = w;
                any = true;
                continue;
            }
            if (any) {
                wrapped.lines.push_back(line);
                wrapped.widths.push_back(lineWidth);
            }
            // The word on a line of its own, cut where it does not fit.
            line.clear();
            any = false;
            double ww = 0;
            if (!measure(word, ww)) {
                return false;
            }
            // A cut never falls inside a character: the first one's bytes stay together.
            const auto firstLength = [](const std::string& w) {
                std::size_t n = 1;
                while (n < w.size() && (static_cast<unsigned char>(w[n]) & 0xC0) == 0x80) {
                    ++n;
                }
                return n;
            };
            while (ww > width + 1e-9 && word.size() > firstLength(word)) {
                std::size_t cut = word.size();
                double cw = ww;
                const std::size_t first = firstLength(word);
                while (cut > first && cw > width + 1e-9) {
                    --cut;
                    while (cut > first && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
                        --cut;
                    }
                    if (!measure(word.substr(0, cut), cw)) {
                        return false;
                    }
                }
                wrapped.lines.push_back(word.substr(0, cut));
                wrapped.widths.push_back(cw);
                wrapped.brokenWords = true;
                word = word.substr(cut);
                if (!measure(word, ww)) {
                    return false;
                }
            }
            line = word;
            lineWidth = ww;
            any = true;
        }
        wrapped.lines.push_back(line);
        wrapped.widths.push_back(lineWidth);
    }
    return true;
}

bool ReadCheckedDrawingBytes(const std::string& bytes, std::vector<CheckedPage>& pages,
                             std::string& why) {
    std::vector<CheckedPage> read;
    FileReader reader(why);
    if (!reader.Read(bytes, read)) {
        return false;
    }
    pages = std::move(read);
    return true;
}

bool ReadCheckedDrawing(const std::string& path, std::vector<CheckedPage>& pages,
                        std::string& why) {
    std::string bytes;
    if (drawing::FileResult r = drawing::ReadWholeFile(path, 64u << 20, bytes); !r) {
        why = r.message;
        return false;
    }
    if (!ReadCheckedDrawingBytes(bytes, pages, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace drawing_check
