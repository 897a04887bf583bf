#include "standins/visio/drawing_file.h"

#include <pugixml.hpp>

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "platform/afx/cstring.h"
#include "standins/visio/cell_value.h"
#include "standins/visio/zip_package.h"

namespace visio_standin {

namespace {

constexpr const char* kMainNs = "http://schemas.microsoft.com/office/visio/2012/main";
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kDocumentRel =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
constexpr const char* kPagesRel = "http://schemas.microsoft.com/visio/2010/relationships/pages";
constexpr const char* kPageRel = "http://schemas.microsoft.com/visio/2010/relationships/page";

// pugixml reads texts as they were written: no line-end or blank conversion.
constexpr unsigned kParseFlags = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata;

std::string Utf8(const std::u16string& text) {
    return CString(text).ToUtf8();
}

std::u16string Utf16(const char* text) {
    return CString::FromUtf8(text).str();
}

// Whether XML can hold every character of the text.
bool Writable(const std::u16string& text) {
    for (char16_t c : text) {
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

std::string Serialize(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

pugi::xml_node Root(pugi::xml_document& doc, const char* name) {
    doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    doc.first_child().append_attribute("encoding") = "utf-8";
    doc.first_child().append_attribute("standalone") = "yes";
    return doc.append_child(name);
}

std::string Relationships(const std::vector<std::pair<std::string, std::string>>& targets,
                          const char* type) {
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, "Relationships");
    root.append_attribute("xmlns") = kPackageRelNs;
    for (const auto& [rid, target] : targets) {
        pugi::xml_node rel = root.append_child("Relationship");
        rel.append_attribute("Id") = rid.c_str();
        rel.append_attribute("Type") = type;
        rel.append_attribute("Target") = target.c_str();
    }
    return Serialize(doc);
}

void WriteCells(pugi::xml_node parent, const ShapeData& shape) {
    for (const CellKey& key : CellsOf(shape.isPageSheet())) {
        pugi::xml_node cell = parent.append_child("Cell");
        cell.append_attribute("N") = CellName(shape.isPageSheet(), key);
        cell.append_attribute("V") = CellValue(shape, key).c_str();
        cell.append_attribute("F") = Utf8(shape.Formula(key)).c_str();
    }
}

void WriteGeometry(pugi::xml_node shape, const ShapeData& data) {
    if (data.geometry == ShapeGeometry::None) {
        return;
    }
    pugi::xml_node section = shape.append_child("Section");
    section.append_attribute("N") = "Geometry";
    section.append_attribute("IX") = "0";
    // Corners as fractions of the width and the height; the values are those of the width and
    // height cells, or 0.
    struct Point {
        const char* type;
        bool x;
        bool y;
    };
    const std::vector<Point> points =
        data.geometry == ShapeGeometry::Line
            ? std::vector<Point>{{"MoveTo", false, false}, {"LineTo", true, false}}
            : std::vector<Point>{{"MoveTo", false, false},
                                 {"LineTo", true, false},
                                 {"LineTo", true, true},
                                 {"LineTo", false, true},
                                 {"LineTo", false, false}};
    const std::string width = CellValue(data, CellKey{1, 1, 2});
    const std::string height = CellValue(data, CellKey{1, 1, 3});
    int ix = 1;
    for (const Point& p : points) {
        pugi::xml_node row = section.append_child("Row");
        row.append_attribute("T") = p.type;
        row.append_attribute("IX") = ix++;
        const struct {
            const char* name;
            bool full;
            const std::string& value;
            const char* formulas[2];
        } coordinates[] = {{"X", p.x, width, {"Width*0", "Width*1"}},
                           {"Y", p.y, height, {"Height*0", "Height*1"}}};
        for (const auto& c : coordinates) {
            pugi::xml_node cell = row.append_child("Cell");
            cell.append_attribute("N") = c.name;
            cell.append_attribute("V") = c.full ? c.value.c_str() : "0";
            cell.append_attribute("F") = c.formulas[c.full ? 1 : 0];
        }
    }
}

std::string PageContents(const PageData& page) {
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, "PageContents");
    root.append_attribute("xmlns") = kMainNs;
    root.append_attribute("xmlns:r") = kRelNs;
    root.append_attribute("xml:space") = "preserve";
    pugi::xml_node shapes = root.append_child("Shapes");
    for (const auto& s : page.shapes()) {
        pugi::xml_node shape = shapes.append_child("Shape");
        shape.append_attribute("ID") = s->id();
        shape.append_attribute("Name") = Utf8(s->name).c_str();
        shape.append_attribute("NameU") = Utf8(s->name).c_str();
        shape.append_attribute("Type") = "Shape";
        WriteCells(shape, *s);
        WriteGeometry(shape, *s);
        shape.append_child("Text").append_child(pugi::node_pcdata).set_value(Utf8(s->text).c_str());
    }
    return Serialize(doc);
}

std::string ContentTypes(std::size_t pageCount) {
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, "Types");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto add = [&](const char* kind, const char* key, const std::string& name, const char* type) {
        pugi::xml_node n = root.append_child(kind);
        n.append_attribute(key) = name.c_str();
        n.append_attribute("ContentType") = type;
    };
    add("Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml");
    add("Default", "Extension", "xml", "application/xml");
    add("Override", "PartName", "/visio/document.xml", "application/vnd.ms-visio.drawing.main+xml");
    add("Override", "PartName", "/visio/pages/pages.xml", "application/vnd.ms-visio.pages+xml");
    for (std::size_t i = 1; i <= pageCount; ++i) {
        add("Override", "PartName", "/visio/pages/page" + std::to_string(i) + ".xml",
            "application/vnd.ms-visio.page+xml");
    }
    return Serialize(doc);
}

bool DrawingWritable(const DrawingData& drawing) {
    for (const auto& page : drawing.pages) {
        if (!Writable(page->name)) {
            return false;
        }
        std::vector<std::shared_ptr<ShapeData>> all = page->shapes();
        all.push_back(page->sheet());
        for (const auto& s : all) {
            if (!Writable(s->name) || !Writable(s->text)) {
                return false;
            }
            for (const auto& [key, formula] : s->written()) {
                if (!Writable(formula)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The part a relationship target names, from the folder of the part that refers to it.
std::string Resolve(const std::string& folder, const std::string& target) {
    if (!target.empty() && target[0] == '/') {
        return target.substr(1);
    }
    return folder.empty() ? target : folder + "/" + target;
}

std::string FolderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string RelsOf(const std::string& part) {
    const std::string folder = FolderOf(part);
    const std::string name = part.substr(folder.empty() ? 0 : folder.size() + 1);
    return (folder.empty() ? std::string() : folder + "/") + "_rels/" + name + ".rels";
}

// Reads the package's XML parts.
class PackageReader {
public:
    PackageReader(const ZipReader& zip, std::string& error) : m_zip(zip), m_error(error) {}

    bool Xml(const std::string& part, pugi::xml_document& doc) {
        std::string bytes;
        if (!m_zip.Read(part, bytes)) {
            m_error = "the package has no part " + part;
            return false;
        }
        const pugi::xml_parse_result parsed =
            doc.load_buffer(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_utf8);
        if (!parsed) {
            m_error = "the part " + part + " is not XML: " + parsed.description();
            return false;
        }
        return true;
    }

    // The targets of the relationships of a part (by id), or of the given type.
    bool Relations(const std::string& part, std::map<std::string, std::string>& byId,
                   const char* type, std::string& ofType) {
        pugi::xml_document doc;
        if (!Xml(RelsOf(part), doc)) {
            return false;
        }
        for (pugi::xml_node rel : doc.child("Relationships").children("Relationship")) {
            const std::string target = Resolve(FolderOf(part), rel.attribute("Target").value());
            byId[rel.attribute("Id").value()] = target;
            if (type != nullptr && std::string(rel.attribute("Type").value()) == type) {
                ofType = target;
            }
        }
        if (type != nullptr && ofType.empty()) {
            m_error = "the part " + part + " names no " + type;
            return false;
        }
        return true;
    }

private:
    const ZipReader& m_zip;
    std::string& m_error;
};

bool ReadShort(pugi::xml_attribute a, short& value) {
    const std::string text = a.value();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

void ReadCells(pugi::xml_node parent, ShapeData& shape) {
    for (pugi::xml_node cell : parent.children("Cell")) {
        const auto key = CellNamed(shape.isPageSheet(), cell.attribute("N").value());
        if (!key) {
            continue;
        }
        pugi::xml_attribute formula = cell.attribute("F");
        shape.SetFormula(*key, Utf16(formula ? formula.value() : cell.attribute("V").value()));
    }
}

bool ReadShapes(const pugi::xml_document& doc, PageData& page, std::string& error) {
    for (pugi::xml_node node : doc.child("PageContents").child("Shapes").children("Shape")) {
        short id = 0;
        if (!ReadShort(node.attribute("ID"), id)) {
            error = "a shape has no number";
            return false;
        }
        auto shape = page.AddShapeWithId(id);
        if (shape == nullptr) {
            error = "the shape number " + std::to_string(id) + " is used twice or is not positive";
            return false;
        }
        shape->name = Utf16(node.attribute("Name").value());
        ReadCells(node, *shape);
        shape->geometry = ShapeGeometry::None;
        for (pugi::xml_node section : node.children("Section")) {
            if (std::string(section.attribute("N").value()) == "Geometry") {
                const auto rows =
                    std::distance(section.children("Row").begin(), section.children("Row").end());
                shape->geometry = rows == 2 ? ShapeGeometry::Line : ShapeGeometry::Rectangle;
            }
        }
        std::string text;
        for (pugi::xml_node part : node.child("Text").children()) {
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
                text += part.value();
            }
        }
        shape->text = Utf16(text.c_str());
    }
    return true;
}

}  // namespace

HRESULT SaveDrawing(const DrawingData& drawing, const std::filesystem::path& file,
                    std::string& error) {
    if (!DrawingWritable(drawing)) {
        error = "the drawing holds a character that a drawing file cannot keep";
        return E_INVALIDARG;
    }
    std::map<std::string, std::string> parts;
    parts["[Content_Types].xml"] = ContentTypes(drawing.pages.size());
    parts["_rels/.rels"] = Relationships({{"rId1", "visio/document.xml"}}, kDocumentRel);
    {
        pugi::xml_document doc;
        pugi::xml_node root = Root(doc, "VisioDocument");
        root.append_attribute("xmlns") = kMainNs;
        root.append_attribute("xmlns:r") = kRelNs;
        root.append_attribute("xml:space") = "preserve";
        parts["visio/document.xml"] = Serialize(doc);
    }
    parts["visio/_rels/document.xml.rels"] =
        Relationships({{"rId1", "pages/pages.xml"}}, kPagesRel);

    pugi::xml_document pages;
    pugi::xml_node root = Root(pages, "Pages");
    root.append_attribute("xmlns") = kMainNs;
    root.append_attribute("xmlns:r") = kRelNs;
    root.append_attribute("xml:space") = "preserve";
    std::vector<std::pair<std::string, std::string>> pageTargets;
    for (std::size_t i = 0; i < drawing.pages.size(); ++i) {
        const PageData& page = *drawing.pages[i];
        const std::string rid = "rId" + std::to_string(i + 1);
        const std::string part = "page" + std::to_string(i + 1) + ".xml";
        pugi::xml_node node = root.append_child("Page");
        node.append_attribute("ID") = static_cast<unsigned>(i);
        node.append_attribute("Name") = Utf8(page.name).c_str();
        node.append_attribute("NameU") = Utf8(page.name).c_str();
        WriteCells(node.append_child("PageSheet"), *page.sheet());
        node.append_child("Rel").append_attribute("r:id") = rid.c_str();
        pageTargets.emplace_back(rid, part);
        parts["visio/pages/" + part] = PageContents(page);
    }
    parts["visio/pages/pages.xml"] = Serialize(pages);
    parts["visio/pages/_rels/pages.xml.rels"] = Relationships(pageTargets, kPageRel);
    return WriteZipPackage(file, parts, error);
}

HRESULT LoadDrawing(const std::filesystem::path& file, DrawingData& drawing, std::string& error) {
    ZipReader zip;
    const HRESULT opened = zip.Open(file, error);
    if (FAILED(opened)) {
        return opened;
    }
    auto bad = [&] {
        error = file.string() + " is not a drawing: " + error;
        return E_FAIL;
    };
    PackageReader reader(zip, error);
    std::map<std::string, std::string> ids;
    std::string document;
    std::string pagesPart;
    if (!reader.Relations("", ids, kDocumentRel, document) ||
        !reader.Relations(document, ids, kPagesRel, pagesPart)) {
        return bad();
    }
    std::map<std::string, std::string> pageParts;
    std::string unused;
    pugi::xml_document pagesDoc;
    if (!reader.Xml(pagesPart, pagesDoc) ||
        !reader.Relations(pagesPart, pageParts, nullptr, unused)) {
        return bad();
    }
    std::vector<std::shared_ptr<PageData>> pages;
    for (pugi::xml_node node : pagesDoc.child("Pages").children("Page")) {
        auto page = std::make_shared<PageData>(Utf16(node.attribute("Name").value()));
        ReadCells(node.child("PageSheet"), *page->sheet());
        const auto target = pageParts.find(node.child("Rel").attribute("r:id").value());
        if (target == pageParts.end()) {
            error = "a page names no part";
            return bad();
        }
        pugi::xml_document contents;
        if (!reader.Xml(target->second, contents) || !ReadShapes(contents, *page, error)) {
            return bad();
        }
        pages.push_back(page);
    }
    if (pages.empty()) {
        error = "it has no page";
        return bad();
    }
    drawing.pages = std::move(pages);
    return S_OK;
}

}  // namespace visio_standin
