// Writes a drawing as a .vsdx package.

#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/sheet_values.h"
#include "standins/visio/drawing/sheet_writer.h"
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
std::string DocumentPart(const Drawing& drawing) {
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
    for (const std::string& font : drawing.fonts) {
        pugi::xml_node face = faces.append_child("FaceName");
        face.append_attribute("NameU") = font.c_str();
        face.append_attribute("Name") = font.c_str();
    }
    pugi::xml_node styles = root.append_child("StyleSheets");
    pugi::xml_node style = styles.append_child("StyleSheet");
    style.append_attribute("ID") = 0;
    style.append_attribute("NameU") = "No Style";
    style.append_attribute("Name") = "No Style";
    const DrawingPage noPage;
    const PageValues values(noPage);
    DrawingShape styleShape;
    WriteSheet(style, StyleCells(), values, &styleShape, drawing.fonts);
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
        WriteSheet(sheet, page.cells, values, nullptr, drawing.fonts);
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

std::string PageContentsPart(const DrawingPage& page, const std::vector<std::string>& fonts) {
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
        WriteSheet(node, shape.cells, values, &shape, fonts);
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

}  // namespace

FileResult WriteVsdx(const Drawing& drawing, std::string& bytes) {
    if (FileResult checked = CheckDrawing(drawing); !checked) {
        return checked;
    }
    PackageWriter package;
    package.Add(kContentTypesPart, ContentTypesPart(drawing.pages.size()));
    package.Add(kPackageRelsPart, PackageRelsPart());
    package.Add(kCorePart, CorePart(drawing));
    package.Add(kAppPart, AppPart());
    package.Add(kDocumentPart, DocumentPart(drawing));
    package.Add("visio/_rels/document.xml.rels", DocumentRelsPart());
    package.Add(kPagesPart, PagesPart(drawing));
    package.Add("visio/pages/_rels/pages.xml.rels", PagesRelsPart(drawing.pages.size()));
    for (size_t i = 0; i < drawing.pages.size(); ++i) {
        package.Add(PagePartName(i), PageContentsPart(drawing.pages[i], drawing.fonts));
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
