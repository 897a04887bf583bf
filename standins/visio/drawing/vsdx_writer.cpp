// Writes a drawing as a .vsdx package.

#include <cmath>
#include <set>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/sheet_values.h"
#include "standins/visio/drawing/vsdx.h"
#include "standins/visio/drawing/vsdx_names.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing {

using namespace vsdx;

namespace {

constexpr const char* kApplication = "daderud-visio";

pugi::xml_node Root(pugi::xml_document& document, const char* name, const char* ns) {
    pugi::xml_node root = document.append_child(name);
    root.append_attribute("xmlns") = ns;
    return root;
}

void AddRelationship(pugi::xml_node relationships, const std::string& id, const char* type,
                     const std::string& target) {
    pugi::xml_node rel = relationships.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = target.c_str();
}

std::string PagePartName(size_t index) {
    return "visio/pages/page" + std::to_string(index + 1) + ".xml";
}

// A cell's value as the file writes it: a number (inches, radians), a colour as "#RRGGBB" or,
// where the formula is an index into the colour table, as that index.
std::optional<std::string> ValueText(const std::string& formula, CellType type,
                                     const PageValues& values, const DrawingShape* shape) {
    if (formula.empty()) {
        return std::nullopt;
    }
    if (type == CellType::Colour) {
        if (std::optional<double> index = values.NumberOf(shape, formula)) {
            if (*index >= 0 && *index <= 23 && *index == std::floor(*index)) {
                return NumberText(*index);
            }
        }
        if (std::optional<std::uint32_t> rgb = values.ColourOf(shape, formula)) {
            return ColourText(*rgb);
        }
        return std::nullopt;
    }
    if (std::optional<double> number = values.NumberOf(shape, formula)) {
        return NumberText(*number);
    }
    return std::nullopt;
}

// One cell: its name, its formula and its value. A formula without a value here (an empty one,
// or one that needs what the file does not know) gets the value the cell would inherit, else
// zero: programs that read values drop a shape with a cell that has none.
void WriteCell(pugi::xml_node parent, std::string_view name, const std::string& formula,
               CellType type, const PageValues& values, const DrawingShape* shape,
               CellAddress address) {
    std::optional<std::string> value = ValueText(formula, type, values, shape);
    if (!value) {
        if (const std::string* inherited = values.InheritedFormula(shape, address)) {
            value = ValueText(*inherited, type, values, shape);
        }
    }
    pugi::xml_node cell = parent.append_child("Cell");
    cell.append_attribute("N") = std::string(name).c_str();
    cell.append_attribute("V") = value ? value->c_str() : "0";
    cell.append_attribute("F") = formula.c_str();
}

// The cells of a shape or page sheet: the named ones as cells of the sheet or of the first
// character or paragraph row, the others in the User section under names that spell their
// addresses.
void WriteSheet(pugi::xml_node sheet, const CellMap& cells, const PageValues& values,
                const DrawingShape* shape) {
    pugi::xml_node user;
    pugi::xml_node character;
    pugi::xml_node paragraph;
    const auto rowOf = [&](pugi::xml_node& row, const char* section) {
        if (!row) {
            pugi::xml_node node = sheet.append_child("Section");
            node.append_attribute("N") = section;
            row = node.append_child("Row");
            row.append_attribute("IX") = 0;
        }
        return row;
    };
    for (const auto& [address, formula] : cells) {
        std::optional<CellInfo> info = FindCell(address);
        if (!info) {
            continue;
        }
        if (info->place == CellPlace::Sheet) {
            WriteCell(sheet, info->name, formula, info->type, values, shape, address);
        }
    }
    for (const auto& [address, formula] : cells) {
        std::optional<CellInfo> info = FindCell(address);
        if (info && info->place == CellPlace::Character) {
            WriteCell(rowOf(character, "Character"), info->name, formula, info->type, values, shape,
                      address);
        } else if (info && info->place == CellPlace::Paragraph) {
            WriteCell(rowOf(paragraph, "Paragraph"), info->name, formula, info->type, values, shape,
                      address);
        } else if (!info) {
            if (!user) {
                user = sheet.append_child("Section");
                user.append_attribute("N") = "User";
            }
            pugi::xml_node row = user.append_child("Row");
            row.append_attribute("N") = AddressName(address).c_str();
            WriteCell(row, "Value", formula, CellType::Number, values, shape, address);
        }
    }
}

// The cells a shape inherits from its kind, with their values and the formula "Inh": other
// programs see where the shape's pin and text block are, and a reader of the file knows them
// for inherited, not the shape's own.
void WriteInherited(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values) {
    for (const auto& [address, formula] : KindCells(shape.kind)) {
        if (shape.cells.count(address) != 0) {
            continue;
        }
        std::optional<CellInfo> info = FindCell(address);
        std::optional<double> value = values.NumberOf(&shape, formula);
        if (!info || !value) {
            continue;
        }
        // Cells come before the sections of a sheet.
        pugi::xml_node section = Child(shapeNode, "Section");
        pugi::xml_node cell = section ? shapeNode.insert_child_before("Cell", section)
                                      : shapeNode.append_child("Cell");
        cell.append_attribute("N") = std::string(info->name).c_str();
        cell.append_attribute("V") = NumberText(*value).c_str();
        cell.append_attribute("F") = "Inh";
    }
}

void GeometryCell(pugi::xml_node row, const char* name, const char* formula, double value) {
    pugi::xml_node cell = row.append_child("Cell");
    cell.append_attribute("N") = name;
    cell.append_attribute("V") = NumberText(value).c_str();
    cell.append_attribute("F") = formula;
}

// The outline a rectangle or a line is drawn with, in the shape's own coordinates.
void WriteGeometry(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values) {
    if (shape.kind == ShapeKind::Other) {
        return;
    }
    const double width = values.Number(&shape, kWidth).value_or(0.0);
    const double height = values.Number(&shape, kHeight).value_or(0.0);
    pugi::xml_node section = shapeNode.append_child("Section");
    section.append_attribute("N") = "Geometry";
    section.append_attribute("IX") = 0;
    const bool line = shape.kind == ShapeKind::Line;
    for (const auto& [name, value] : {std::pair{"NoFill", line ? 1 : 0}, std::pair{"NoLine", 0},
                                      std::pair{"NoShow", 0}, std::pair{"NoSnap", 0}}) {
        pugi::xml_node cell = section.append_child("Cell");
        cell.append_attribute("N") = name;
        cell.append_attribute("V") = value;
    }
    struct Vertex {
        const char* type;
        const char* x;
        double xValue;
        const char* y;
        double yValue;
    };
    std::vector<Vertex> vertices;
    if (line) {
        vertices = {{"MoveTo", "Width*0", 0, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*0", 0}};
    } else {
        vertices = {{"MoveTo", "Width*0", 0, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*1", height},
                    {"LineTo", "Width*0", 0, "Height*1", height},
                    {"LineTo", "Geometry1.X1", 0, "Geometry1.Y1", 0}};
    }
    int ix = 1;
    for (const Vertex& vertex : vertices) {
        pugi::xml_node row = section.append_child("Row");
        row.append_attribute("T") = vertex.type;
        row.append_attribute("IX") = ix++;
        GeometryCell(row, "X", vertex.x, vertex.xValue);
        GeometryCell(row, "Y", vertex.y, vertex.yValue);
    }
}

std::string ContentTypesPart(size_t pageCount) {
    pugi::xml_document document;
    pugi::xml_node types = Root(document, "Types", kContentTypesNs);
    const auto addDefault = [&](const char* extension, const char* type) {
        pugi::xml_node node = types.append_child("Default");
        node.append_attribute("Extension") = extension;
        node.append_attribute("ContentType") = type;
    };
    const auto addOverride = [&](const std::string& part, const char* type) {
        pugi::xml_node node = types.append_child("Override");
        node.append_attribute("PartName") = ("/" + part).c_str();
        node.append_attribute("ContentType") = type;
    };
    addDefault("rels", kRelsType);
    addDefault("xml", "application/xml");
    addOverride(kDocumentPart, kDocumentType);
    addOverride(kPagesPart, kPagesType);
    for (size_t i = 0; i < pageCount; ++i) {
        addOverride(PagePartName(i), kPageType);
    }
    addOverride(kCorePart, kCoreType);
    addOverride(kAppPart, kAppType);
    return PartText(document);
}

std::string PackageRelsPart() {
    pugi::xml_document document;
    pugi::xml_node rels = Root(document, "Relationships", kPackageRelNs);
    AddRelationship(rels, "rId1", kDocumentRel, kDocumentPart);
    AddRelationship(rels, "rId2", kCoreRel, kCorePart);
    AddRelationship(rels, "rId3", kAppRel, kAppPart);
    return PartText(document);
}

std::string CorePart(const Drawing& drawing) {
    pugi::xml_document document;
    pugi::xml_node core = document.append_child("cp:coreProperties");
    core.append_attribute("xmlns:cp") =
        "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
    core.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
    core.append_attribute("xmlns:dcterms") = "http://purl.org/dc/terms/";
    core.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    if (!drawing.title.empty()) {
        core.append_child("dc:title").text() = drawing.title.c_str();
    }
    core.append_child("dc:creator").text() = kApplication;
    return PartText(document);
}

std::string AppPart() {
    pugi::xml_document document;
    pugi::xml_node properties =
        Root(document, "Properties",
             "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    properties.append_child("Application").text() = kApplication;
    return PartText(document);
}

// The document: Visio's colour table, one font, and the style every shape inherits.
std::string DocumentPart() {
    pugi::xml_document document;
    pugi::xml_node root = Root(document, "VisioDocument", kVisioNs);
    root.append_attribute("xmlns:r") = kRelNs;
    root.append_attribute("xml:space") = "preserve";
    pugi::xml_node colors = root.append_child("Colors");
    for (int i = 0; i < 24; ++i) {
        pugi::xml_node entry = colors.append_child("ColorEntry");
        entry.append_attribute("IX") = i;
        entry.append_attribute("RGB") = ColourText(*StandardColour(i)).c_str();
    }
    pugi::xml_node faces = root.append_child("FaceNames");
    pugi::xml_node face = faces.append_child("FaceName");
    face.append_attribute("NameU") = "Calibri";
    face.append_attribute("Name") = "Calibri";
    pugi::xml_node styles = root.append_child("StyleSheets");
    pugi::xml_node style = styles.append_child("StyleSheet");
    style.append_attribute("ID") = 0;
    style.append_attribute("NameU") = "No Style";
    style.append_attribute("Name") = "No Style";
    const DrawingPage noPage;
    const PageValues values(noPage);
    DrawingShape styleShape;
    WriteSheet(style, StyleCells(), values, &styleShape);
    return PartText(document);
}

std::string PagesPart(const Drawing& drawing) {
    pugi::xml_document document;
    pugi::xml_node pages = Root(document, "Pages", kVisioNs);
    pages.append_attribute("xmlns:r") = kRelNs;
    pages.append_attribute("xml:space") = "preserve";
    for (size_t i = 0; i < drawing.pages.size(); ++i) {
        const DrawingPage& page = drawing.pages[i];
        pugi::xml_node node = pages.append_child("Page");
        node.append_attribute("ID") = static_cast<unsigned>(i);
        if (!page.name.empty()) {
            node.append_attribute("NameU") = page.name.c_str();
            node.append_attribute("Name") = page.name.c_str();
        }
        pugi::xml_node sheet = node.append_child("PageSheet");
        sheet.append_attribute("LineStyle") = 0;
        sheet.append_attribute("FillStyle") = 0;
        sheet.append_attribute("TextStyle") = 0;
        const PageValues values(page);
        WriteSheet(sheet, page.cells, values, nullptr);
        node.append_child("Rel").append_attribute("r:id") = ("rId" + std::to_string(i + 1)).c_str();
    }
    return PartText(document);
}

std::string PagesRelsPart(size_t pageCount) {
    pugi::xml_document document;
    pugi::xml_node rels = Root(document, "Relationships", kPackageRelNs);
    for (size_t i = 0; i < pageCount; ++i) {
        AddRelationship(rels, "rId" + std::to_string(i + 1), kPageRel,
                        "page" + std::to_string(i + 1) + ".xml");
    }
    return PartText(document);
}

std::string DocumentRelsPart() {
    pugi::xml_document document;
    pugi::xml_node rels = Root(document, "Relationships", kPackageRelNs);
    AddRelationship(rels, "rId1", kPagesRel, "pages/pages.xml");
    return PartText(document);
}

std::string PageContentsPart(const DrawingPage& page) {
    pugi::xml_document document;
    pugi::xml_node root = Root(document, "PageContents", kVisioNs);
    root.append_attribute("xmlns:r") = kRelNs;
    root.append_attribute("xml:space") = "preserve";
    const PageValues values(page);
    pugi::xml_node shapes = root.append_child("Shapes");
    for (const DrawingShape& shape : page.shapes) {
        pugi::xml_node node = shapes.append_child("Shape");
        node.append_attribute("ID") = shape.id;
        if (!shape.name.empty()) {
            node.append_attribute("NameU") = shape.name.c_str();
            node.append_attribute("Name") = shape.name.c_str();
        }
        node.append_attribute("Type") = "Shape";
        node.append_attribute("LineStyle") = 0;
        node.append_attribute("FillStyle") = 0;
        node.append_attribute("TextStyle") = 0;
        WriteSheet(node, shape.cells, values, &shape);
        WriteInherited(node, shape, values);
        WriteGeometry(node, shape, values);
        if (!shape.text.empty()) {
            node.append_child("Text").append_child(pugi::node_pcdata).set_value(shape.text.c_str());
        }
    }
    pugi::xml_node connects;
    const auto connect = [&](const DrawingShape& line, const char* cell, int part, int target) {
        if (!connects) {
            connects = root.append_child("Connects");
        }
        pugi::xml_node node = connects.append_child("Connect");
        node.append_attribute("FromSheet") = line.id;
        node.append_attribute("FromCell") = cell;
        node.append_attribute("FromPart") = part;
        node.append_attribute("ToSheet") = target;
        node.append_attribute("ToCell") = "PinX";
        node.append_attribute("ToPart") = kToWholeShape;
    };
    for (const DrawingShape& shape : page.shapes) {
        if (shape.beginConnectedTo != 0) {
            connect(shape, "BeginX", kFromBegin, shape.beginConnectedTo);
        }
        if (shape.endConnectedTo != 0) {
            connect(shape, "EndX", kFromEnd, shape.endConnectedTo);
        }
    }
    return PartText(document);
}

FileResult Invalid(std::string message) {
    return FileResult::Fail(FileError::InvalidDrawing, std::move(message));
}

FileResult CheckCells(const CellMap& cells, const std::string& owner) {
    for (const auto& [address, formula] : cells) {
        if (address.section < 0 || address.row < 0 || address.column < 0) {
            return Invalid(owner + " has a cell at a negative address.");
        }
        if (!IsXmlText(formula)) {
            return Invalid("A formula of " + owner +
                           " holds characters that a drawing file cannot keep.");
        }
    }
    return FileResult::Ok();
}

}  // namespace

FileResult CheckDrawing(const Drawing& drawing) {
    if (!IsXmlText(drawing.title)) {
        return Invalid("The drawing's title holds characters that a drawing file cannot keep.");
    }
    for (size_t p = 0; p < drawing.pages.size(); ++p) {
        const DrawingPage& page = drawing.pages[p];
        const std::string pageName = "page " + std::to_string(p + 1);
        if (!IsXmlText(page.name)) {
            return Invalid("The name of " + pageName +
                           " holds characters that a drawing file cannot keep.");
        }
        if (FileResult cells = CheckCells(page.cells, "the sheet of " + pageName); !cells) {
            return cells;
        }
        std::set<int> ids;
        for (const DrawingShape& shape : page.shapes) {
            if (shape.id < 1) {
                return Invalid("A shape on " + pageName + " has the id " +
                               std::to_string(shape.id) + "; ids start at 1.");
            }
            if (!ids.insert(shape.id).second) {
                return Invalid("Two shapes on " + pageName + " have the id " +
                               std::to_string(shape.id) + ".");
            }
        }
        for (const DrawingShape& shape : page.shapes) {
            const std::string owner = "shape " + std::to_string(shape.id) + " on " + pageName;
            if (!IsXmlText(shape.name) || !IsXmlText(shape.text)) {
                return Invalid("The name or text of " + owner +
                               " holds characters that a drawing file cannot keep.");
            }
            if (FileResult cells = CheckCells(shape.cells, owner); !cells) {
                return cells;
            }
            for (int target : {shape.beginConnectedTo, shape.endConnectedTo}) {
                if (target == 0) {
                    continue;
                }
                if (shape.kind != ShapeKind::Line) {
                    return Invalid(owner + " is glued to a shape but is not a line.");
                }
                if (target == shape.id || ids.count(target) == 0) {
                    return Invalid(owner + " is glued to shape " + std::to_string(target) +
                                   ", which is not another shape of the page.");
                }
            }
        }
    }
    return FileResult::Ok();
}

FileResult WriteVsdx(const Drawing& drawing, std::string& bytes) {
    if (FileResult checked = CheckDrawing(drawing); !checked) {
        return checked;
    }
    PackageWriter package;
    package.Add(kContentTypesPart, ContentTypesPart(drawing.pages.size()));
    package.Add(kPackageRelsPart, PackageRelsPart());
    package.Add(kCorePart, CorePart(drawing));
    package.Add(kAppPart, AppPart());
    package.Add(kDocumentPart, DocumentPart());
    package.Add("visio/_rels/document.xml.rels", DocumentRelsPart());
    package.Add(kPagesPart, PagesPart(drawing));
    package.Add("visio/pages/_rels/pages.xml.rels", PagesRelsPart(drawing.pages.size()));
    for (size_t i = 0; i < drawing.pages.size(); ++i) {
        package.Add(PagePartName(i), PageContentsPart(drawing.pages[i]));
    }
    return package.Finish(bytes);
}

FileResult SaveVsdx(const Drawing& drawing, const std::string& nativePath) {
    std::string bytes;
    if (FileResult written = WriteVsdx(drawing, bytes); !written) {
        return written;
    }
    return WriteFileAtomically(nativePath, bytes);
}

}  // namespace drawing
