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
#include "tests/drawing_check/shape_sheet.h"

namespace drawing_check {

namespace {

using namespace sheet;

using drawing::vsdx::Child;
using drawing::vsdx::LocalName;

constexpr const char* kDocumentRel =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
constexpr const char* kPagesRel = "http://schemas.microsoft.com/visio/2010/relationships/pages";
constexpr const char* kPageRel = "http://schemas.microsoft.com/visio/2010/relationships/page";

// Visio's line spacing where a paragraph sets none: 120% of the font's size.
constexpr double kLineSpacing = 1.2;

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
