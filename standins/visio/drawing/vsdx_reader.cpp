// Reads a drawing back from a .vsdx package.

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/vsdx.h"
#include "standins/visio/drawing/vsdx_names.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing {

using namespace vsdx;

namespace {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // a part name
};

FileResult Malformed(std::string message) {
    return FileResult::Fail(FileError::MalformedPart, std::move(message));
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The value of an attribute by local name ("r:id" is found as "id").
pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view localName) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view name = attribute.name();
        if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
            name.remove_prefix(colon + 1);
        }
        if (name == localName) {
            return attribute;
        }
    }
    return {};
}

std::string Folder(const std::string& partName) {
    const size_t slash = partName.rfind('/');
    return slash == std::string::npos ? std::string() : partName.substr(0, slash + 1);
}

// The relationships part of a part ("visio/document.xml" -> "visio/_rels/document.xml.rels";
// the package's own: "_rels/.rels").
std::string RelsPartOf(const std::string& partName) {
    if (partName.empty()) {
        return kPackageRelsPart;
    }
    const std::string folder = Folder(partName);
    return folder + "_rels/" + partName.substr(folder.size()) + ".rels";
}

// The part a relationship target names, relative to the source part's folder; nothing when
// the target leads outside the package.
std::optional<std::string> ResolveTarget(const std::string& sourcePart, std::string_view target) {
    std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                               : Folder(sourcePart) + std::string(target);
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) {
                return std::nullopt;
            }
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        resolved += (resolved.empty() ? "" : "/") + segment;
    }
    if (resolved.empty() || resolved.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return resolved;
}

class Reader {
public:
    Reader(std::string_view bytes, const ReadLimits& limits) : m_bytes(bytes), m_limits(limits) {}

    FileResult Read(Drawing& drawing) {
        if (FileResult opened = m_package.Open(m_bytes, m_limits); !opened) {
            return opened;
        }
        pugi::xml_document types;
        if (FileResult r = Part(kContentTypesPart, "Types", types); !r) {
            return r;
        }
        std::vector<Relationship> packageRels;
        if (FileResult r = Relationships("", packageRels); !r) {
            return r;
        }
        const Relationship* documentRel = Find(packageRels, kDocumentRel);
        if (documentRel == nullptr) {
            return FileResult::Fail(FileError::MissingPart,
                                    "The package names no Visio document part.");
        }
        const std::string documentPart = documentRel->target;
        pugi::xml_document document;
        if (FileResult r = Part(documentPart, "VisioDocument", document); !r) {
            return r;
        }
        Fonts(document.document_element(), drawing.fonts);
        m_fonts = &drawing.fonts;
        if (const Relationship* coreRel = Find(packageRels, kCoreRel)) {
            if (FileResult r = Title(coreRel->target, drawing.title); !r) {
                return r;
            }
        }
        std::vector<Relationship> documentRels;
        if (FileResult r = Relationships(documentPart, documentRels); !r) {
            return r;
        }
        const Relationship* pagesRel = Find(documentRels, kPagesRel);
        if (pagesRel == nullptr) {
            return FileResult::Fail(FileError::MissingPart,
                                    "The document part " + documentPart + " names no pages part.");
        }
        return Pages(pagesRel->target, drawing);
    }

private:
    FileResult Part(const std::string& name, const char* root, pugi::xml_document& document) {
        std::string text;
        if (FileResult r = m_package.Read(name, text); !r) {
            return r;
        }
        return ParsePart(name, text, root, document);
    }

    // The drawing's fonts, as the document lists their names; the document's own font when it
    // lists none.
    static void Fonts(const pugi::xml_node& root, std::vector<std::string>& fonts) {
        std::vector<std::string> listed;
        for (pugi::xml_node face : Child(root, "FaceNames").children()) {
            if (LocalName(face) != "FaceName") {
                continue;
            }
            std::string name = Name(face);
            if (!name.empty() && std::find(listed.begin(), listed.end(), name) == listed.end()) {
                listed.push_back(std::move(name));
            }
        }
        if (!listed.empty()) {
            fonts = std::move(listed);
        }
    }

    // A Font cell that holds a font's name instead of its number gets the number, the name
    // joining the drawing's fonts when they lack it.
    void FontNumber(CellMap& cells) const {
        const auto it = cells.find(kCharFont);
        if (it == cells.end() || m_fonts == nullptr || it->second.empty() ||
            it->second.find_first_not_of("0123456789") == std::string::npos) {
            return;
        }
        auto font = std::find(m_fonts->begin(), m_fonts->end(), it->second);
        if (font == m_fonts->end()) {
            m_fonts->push_back(it->second);
            font = m_fonts->end() - 1;
        }
        it->second = std::to_string(font - m_fonts->begin());
    }

    static const Relationship* Find(const std::vector<Relationship>& rels, const char* type) {
        for (const Relationship& rel : rels) {
            if (rel.type == type) {
                return &rel;
            }
        }
        return nullptr;
    }

    FileResult Relationships(const std::string& sourcePart, std::vector<Relationship>& rels) {
        const std::string relsPart = RelsPartOf(sourcePart);
        pugi::xml_document document;
        if (FileResult r = Part(relsPart, "Relationships", document); !r) {
            return r;
        }
        for (pugi::xml_node node : document.document_element().children()) {
            if (LocalName(node) != "Relationship") {
                continue;
            }
            if (std::string_view(node.attribute("TargetMode").value()) == "External") {
                continue;
            }
            const std::string_view target = node.attribute("Target").value();
            std::optional<std::string> part = ResolveTarget(sourcePart, target);
            if (!part) {
                return FileResult::Fail(FileError::BadPartName,
                                        "The relationship part " + relsPart + " names \"" +
                                            std::string(target) +
                                            "\", which is not a part of the package.");
            }
            rels.push_back({node.attribute("Id").value(), node.attribute("Type").value(), *part});
        }
        return FileResult::Ok();
    }

    FileResult Title(const std::string& corePart, std::string& title) {
        if (!m_package.Has(corePart)) {
            return FileResult::Ok();  // the document's properties may be left out
        }
        pugi::xml_document core;
        if (FileResult r = Part(corePart, "coreProperties", core); !r) {
            return r;
        }
        title = Child(core.document_element(), "title").text().get();
        return FileResult::Ok();
    }

    FileResult Pages(const std::string& pagesPart, Drawing& drawing) {
        pugi::xml_document pages;
        if (FileResult r = Part(pagesPart, "Pages", pages); !r) {
            return r;
        }
        std::vector<Relationship> pageRels;
        if (FileResult r = Relationships(pagesPart, pageRels); !r) {
            return r;
        }
        for (pugi::xml_node node : pages.document_element().children()) {
            if (LocalName(node) != "Page") {
                continue;
            }
            DrawingPage page;
            page.name = Name(node);
            if (pugi::xml_node sheet = Child(node, "PageSheet")) {
                Sheet(sheet, page.cells, nullptr);
            }
            const std::string_view relId = Attribute(Child(node, "Rel"), "id").value();
            const Relationship* rel = nullptr;
            for (const Relationship& candidate : pageRels) {
                if (candidate.id == relId && candidate.type == kPageRel) {
                    rel = &candidate;
                }
            }
            if (rel == nullptr) {
                return FileResult::Fail(
                    FileError::MissingPart,
                    "The page \"" + page.name + "\" in " + pagesPart + " names no page part.");
            }
            if (FileResult r = PageContents(rel->target, page); !r) {
                return r;
            }
            drawing.pages.push_back(std::move(page));
        }
        return FileResult::Ok();
    }

    static std::string Name(const pugi::xml_node& node) {
        if (pugi::xml_attribute universal = node.attribute("NameU")) {
            return universal.value();
        }
        return node.attribute("Name").value();
    }

    // The formula a Cell element holds: its formula, else its value. A cell whose formula is
    // inherited ("Inh") or deleted ("No Formula") is not the sheet's own.
    static std::optional<std::string> CellFormula(const pugi::xml_node& cell) {
        if (const pugi::xml_attribute formula = cell.attribute("F")) {
            const std::string_view f = formula.value();
            if (f == "Inh" || f == "No Formula") {
                return std::nullopt;
            }
            return std::string(f);
        }
        if (pugi::xml_attribute value = cell.attribute("V")) {
            return std::string(value.value());
        }
        return std::nullopt;
    }

    static void NamedCells(const pugi::xml_node& parent, CellPlace place, CellMap& cells) {
        for (pugi::xml_node cell : parent.children()) {
            if (LocalName(cell) != "Cell") {
                continue;
            }
            std::optional<CellInfo> info = FindCell(place, cell.attribute("N").value());
            std::optional<std::string> formula = CellFormula(cell);
            if (info && formula) {
                cells[info->address] = std::move(*formula);
            }
        }
    }

    // The rows of the first geometry section: the component row's cells are the section's own,
    // the vertex rows are placed by their IX. False for a geometry this drawing cannot keep as
    // a shape's own (rows of other kinds, rows missing).
    static bool Geometry(const pugi::xml_node& section, std::vector<short>& tags, CellMap& cells) {
        std::map<short, short> rows;
        for (pugi::xml_node node : section.children()) {
            if (LocalName(node) != "Row") {
                continue;
            }
            const std::optional<short> tag = TagNamed(node.attribute("T").value());
            const std::optional<int> ix = ParseInt(node.attribute("IX").value());
            if (!tag || !ix || *ix < kRowFirstVertex || *ix > 32767) {
                return false;
            }
            const auto row = static_cast<short>(*ix);
            rows[row] = *tag;
            for (pugi::xml_node cell : node.children()) {
                const std::optional<short> column =
                    LocalName(cell) == "Cell"
                        ? GeometryColumnNamed(*tag, cell.attribute("N").value())
                        : std::nullopt;
                if (column) {
                    cells[{kSectionGeometry, row, *column}] = CellFormula(cell).value_or("0");
                }
            }
        }
        tags.assign(1, kTagComponent);
        for (const auto& [row, tag] : rows) {
            if (row != static_cast<short>(tags.size())) {
                return false;
            }
            tags.push_back(tag);
        }
        for (short column = 0; column < ColumnsOf(kTagComponent); ++column) {
            cells[{kSectionGeometry, kRowComponent, column}] = "0";
        }
        for (pugi::xml_node cell : section.children()) {
            const std::optional<short> column =
                LocalName(cell) == "Cell"
                    ? GeometryColumnNamed(kTagComponent, cell.attribute("N").value())
                    : std::nullopt;
            if (column) {
                cells[{kSectionGeometry, kRowComponent, *column}] = CellFormula(cell).value_or("0");
            }
        }
        return tags.size() >= 2 && tags[1] == kTagMoveTo &&
               std::count(tags.begin(), tags.end(), kTagMoveTo) == 1;
    }

    // The cells of a shape or page sheet, and for a shape the kind its geometry shows and the
    // geometry it has of its own: a shape with end points is a line; one without, drawn as one
    // closed outline of four segments, a box.
    void Sheet(const pugi::xml_node& sheet, CellMap& cells, DrawingShape* shape) const {
        NamedCells(sheet, CellPlace::Sheet, cells);
        int geometries = 0;
        std::vector<short> tags;
        CellMap geometry;
        bool keepable = false;
        for (pugi::xml_node section : sheet.children()) {
            if (LocalName(section) != "Section") {
                continue;
            }
            const std::string_view name = section.attribute("N").value();
            if (name == "Character" || name == "Paragraph") {
                if (pugi::xml_node row = Child(section, "Row")) {
                    NamedCells(row,
                               name == "Character" ? CellPlace::Character : CellPlace::Paragraph,
                               cells);
                }
            } else if (name == "User") {
                for (pugi::xml_node row : section.children()) {
                    std::optional<CellAddress> address =
                        ParseAddressName(row.attribute("N").value());
                    if (LocalName(row) != "Row" || !address) {
                        continue;
                    }
                    for (pugi::xml_node cell : row.children()) {
                        if (LocalName(cell) == "Cell" &&
                            std::string_view(cell.attribute("N").value()) == "Value") {
                            if (std::optional<std::string> formula = CellFormula(cell)) {
                                cells[*address] = std::move(*formula);
                            }
                        }
                    }
                }
            } else if (name == "Geometry") {
                ++geometries;
                keepable = Geometry(section, tags, geometry);
            }
        }
        FontNumber(cells);
        if (shape == nullptr) {
            return;
        }
        shape->kind = ShapeKind::Other;
        if (geometries != 1 || !keepable) {
            return;
        }
        const bool oneDimensional = cells.count(kBeginX) != 0 || cells.count(kEndX) != 0;
        const auto lineTos = std::count(tags.begin(), tags.end(), kTagLineTo);
        if (oneDimensional) {
            shape->kind = ShapeKind::Line;
        } else if (lineTos == 4 && static_cast<long>(tags.size()) == 6) {
            shape->kind = ShapeKind::Rectangle;
        } else if (tags.size() == 3 && (tags[2] == kTagLineTo || tags[2] == kTagPolylineTo)) {
            // One segment, or one polyline: a line.
            shape->kind = ShapeKind::Line;
        } else {
            return;
        }
        shape->geometry = std::move(tags);
        cells.merge(geometry);
        DropKindGeometry(*shape);
    }

    // The text of a Text element and of the elements within it, in document order. The walk
    // keeps no stack of its own, so that no nesting exhausts it.
    static void CollectText(const pugi::xml_node& root, std::string& text) {
        pugi::xml_node node = root.first_child();
        while (node) {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                text += node.value();
            }
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node != root && !node.next_sibling()) {
                node = node.parent();
            }
            if (node == root) {
                break;
            }
            node = node.next_sibling();
        }
    }

    FileResult PageContents(const std::string& partName, DrawingPage& page) {
        pugi::xml_document contents;
        if (FileResult r = Part(partName, "PageContents", contents); !r) {
            return r;
        }
        const pugi::xml_node root = contents.document_element();
        std::set<int> ids;
        for (pugi::xml_node node : Child(root, "Shapes").children()) {
            if (LocalName(node) != "Shape") {
                continue;
            }
            std::optional<int> id = ParseInt(node.attribute("ID").value());
            if (!id || *id < 1) {
                return Malformed("A shape in " + partName + " has no valid ID.");
            }
            if (!ids.insert(*id).second) {
                return Malformed("Two shapes in " + partName + " have the ID " +
                                 std::to_string(*id) + ".");
            }
            DrawingShape shape;
            shape.id = *id;
            shape.name = Name(node);
            Sheet(node, shape.cells, &shape);
            if (pugi::xml_node text = Child(node, "Text")) {
                CollectText(text, shape.text);
            }
            page.shapes.push_back(std::move(shape));
        }
        for (pugi::xml_node node : Child(root, "Connects").children()) {
            if (LocalName(node) != "Connect") {
                continue;
            }
            std::optional<int> from = ParseInt(node.attribute("FromSheet").value());
            std::optional<int> to = ParseInt(node.attribute("ToSheet").value());
            DrawingShape* line = from ? page.FindShape(*from) : nullptr;
            if (line == nullptr || !to || page.FindShape(*to) == nullptr || *to == *from) {
                return Malformed("A connection in " + partName +
                                 " names a shape that the page does not hold.");
            }
            if (line->kind != ShapeKind::Line) {
                continue;
            }
            const std::string_view cell = node.attribute("FromCell").value();
            const int part = node.attribute("FromPart").as_int();
            if (cell == "BeginX" || part == kFromBegin) {
                line->beginConnectedTo = *to;
            } else if (cell == "EndX" || part == kFromEnd) {
                line->endConnectedTo = *to;
            }
        }
        return FileResult::Ok();
    }

    std::string_view m_bytes;
    ReadLimits m_limits;
    PackageReader m_package;
    std::vector<std::string>* m_fonts = nullptr;
};

}  // namespace

FileResult ReadVsdx(std::string_view bytes, Drawing& drawing, const ReadLimits& limits) {
    Drawing loaded;
    Reader reader(bytes, limits);
    if (FileResult r = reader.Read(loaded); !r) {
        return r;
    }
    drawing = std::move(loaded);
    return FileResult::Ok();
}

FileResult LoadVsdx(const std::string& nativePath, Drawing& drawing, const ReadLimits& limits) {
    std::string bytes;
    if (FileResult r = ReadWholeFile(nativePath, limits.maxFileBytes, bytes); !r) {
        return r;
    }
    FileResult r = ReadVsdx(bytes, drawing, limits);
    if (!r) {
        r.message = nativePath + ": " + r.message;
    }
    return r;
}

}  // namespace drawing
