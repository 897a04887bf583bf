// Drawings saved as .vsdx packages and loaded back: what the package holds, that a load gives
// back the drawing saved, and how saving treats the file it replaces and a drawing it cannot
// write.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/standins/visio/drawing/drawing_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace drawing;
using namespace drawing_test;
namespace fs = std::filesystem;

class VsdxFileTest : public testing::Test {
protected:
    std::string Save(const Drawing& drawing) {
        std::string bytes;
        const FileResult r = WriteVsdx(drawing, bytes);
        EXPECT_TRUE(r.ok()) << r.message;
        return bytes;
    }

    pugi::xml_document ParsedPart(const std::string& bytes, const std::string& name) {
        const std::map<std::string, std::string> parts = ReadParts(bytes);
        pugi::xml_document document;
        auto it = parts.find(name);
        EXPECT_NE(it, parts.end()) << name;
        if (it != parts.end()) {
            EXPECT_TRUE(document.load_string(it->second.c_str())) << name;
        }
        return document;
    }

    daderud_test::TempDir m_dir;
};

TEST_F(VsdxFileTest, LoadGivesBackTheDrawingSaved) {
    const Drawing drawing = SampleDrawing();
    const fs::path file = m_dir / "Process_7_Block_Diagram.vsd";
    const FileResult saved = SaveVsdx(drawing, file.string());
    ASSERT_TRUE(saved.ok()) << saved.message;
    Drawing loaded;
    const FileResult r = LoadVsdx(file.string(), loaded);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(loaded, drawing);
    // Field by field as well, so that a difference shows where it is.
    ASSERT_EQ(loaded.pages.size(), 2u);
    EXPECT_EQ(loaded.title, "Sample plant");
    EXPECT_EQ(loaded.pages[0].name, "Equipment");
    EXPECT_EQ(loaded.pages[0].cells, drawing.pages[0].cells);
    ASSERT_EQ(loaded.pages[0].shapes.size(), 6u);
    for (size_t i = 0; i < drawing.pages[0].shapes.size(); ++i) {
        const DrawingShape& want = drawing.pages[0].shapes[i];
        const DrawingShape& got = loaded.pages[0].shapes[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.cells, want.cells);
        EXPECT_EQ(got.beginConnectedTo, want.beginConnectedTo);
        EXPECT_EQ(got.endConnectedTo, want.endConnectedTo);
    }
}

// Texts that XML treats specially come back exactly: markup characters, white space alone,
// line breaks of every kind, characters beyond the first plane.
TEST_F(VsdxFileTest, TextsAndFormulasComeBackExactly) {
    const char* texts[] = {
        "<b>&amp;</b> \"quoted\" 'single'",
        "   ",
        " leading and trailing ",
        "one\r\ntwo\rthree\nfour",
        "tab\there",
        "\xF0\x9F\x94\xA7 wrench",
        "]]> end of a section",
    };
    Drawing drawing;
    DrawingPage page = MakePage("<Page & \"1\">", 11, 8.5);
    int id = 1;
    for (const char* text : texts) {
        DrawingShape shape = MakeRectangle(id, id, 1, id + 0.5, 2);
        shape.text = text;
        shape.name = text;
        shape.cells[kFillForegnd] = text;  // a formula is a text like any other
        page.shapes.push_back(shape);
        ++id;
    }
    drawing.pages.push_back(page);
    Drawing loaded;
    const FileResult r = ReadVsdx(Save(drawing), loaded);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(loaded.pages.size(), 1u);
    EXPECT_EQ(loaded.pages[0].name, page.name);
    ASSERT_EQ(loaded.pages[0].shapes.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(loaded.pages[0].shapes[i].text, texts[i]);
        EXPECT_EQ(loaded.pages[0].shapes[i].name, texts[i]);
        EXPECT_EQ(*loaded.pages[0].shapes[i].Formula(kFillForegnd), texts[i]);
    }
}

TEST_F(VsdxFileTest, AnEmptyDrawingAndAnEmptyPageComeBack) {
    for (const Drawing& drawing : {Drawing{}, Drawing{"", {DrawingPage{}}}}) {
        Drawing loaded = SampleDrawing();
        const FileResult r = ReadVsdx(Save(drawing), loaded);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(loaded, drawing);
    }
}

// Other programs read values, not formulas: each cell's value is beside its formula, lengths
// in inches, colours as "#RRGGBB" or an index into the colour table, and a line's glue is in
// the page's connections.
TEST_F(VsdxFileTest, CellsCarryValuesThatOtherProgramsRead) {
    const std::string bytes = Save(SampleDrawing());
    const pugi::xml_document page = ParsedPart(bytes, "visio/pages/page1.xml");
    const pugi::xml_node shapes = page.child("PageContents").child("Shapes");
    const pugi::xml_node pump = shapes.find_child_by_attribute("Shape", "ID", "1");
    const pugi::xml_node tank = shapes.find_child_by_attribute("Shape", "ID", "2");
    const pugi::xml_node feed = shapes.find_child_by_attribute("Shape", "ID", "4");
    ASSERT_TRUE(pump && tank && feed);
    EXPECT_STREQ(pump.attribute("NameU").value(), "P-101");
    EXPECT_STREQ(CellNamed(pump, "PinX").attribute("V").value(), "2");
    EXPECT_STREQ(CellNamed(pump, "LocPinX").attribute("F").value(), "Width*0.5");
    EXPECT_STREQ(CellNamed(pump, "LocPinX").attribute("V").value(), "1");
    EXPECT_STREQ(CellNamed(pump, "LineColor").attribute("F").value(), "2");
    EXPECT_STREQ(CellNamed(pump, "LineColor").attribute("V").value(), "2");  // an index
    EXPECT_STREQ(CellNamed(pump, "FillForegnd").attribute("V").value(), "#FFC800");
    // The text block the shape inherits is there, marked as inherited.
    EXPECT_STREQ(CellNamed(pump, "TxtWidth").attribute("F").value(), "Inh");
    EXPECT_STREQ(CellNamed(pump, "TxtWidth").attribute("V").value(), "2");
    EXPECT_NEAR(CellNamed(tank, "LineWeight").attribute("V").as_double(), 1.5 / 72, 1e-12);
    const pugi::xml_node character =
        tank.find_child_by_attribute("Section", "N", "Character").child("Row");
    EXPECT_STREQ(CellNamed(character, "Color").attribute("V").value(), "4");
    EXPECT_STREQ(CellNamed(tank, "FillForegnd").attribute("V").value(), "#00FFFF");
    // A formula without a value here has the value it would inherit.
    const pugi::xml_node exchanger = shapes.find_child_by_attribute("Shape", "ID", "3");
    EXPECT_STREQ(CellNamed(exchanger, "TxtPinY").attribute("F").value(), "");
    EXPECT_STREQ(CellNamed(exchanger, "TxtPinY").attribute("V").value(), "0.75");
    // A line: end points as given, its transform derived from them.
    EXPECT_STREQ(CellNamed(feed, "BeginX").attribute("V").value(), "3");
    EXPECT_STREQ(CellNamed(feed, "PinX").attribute("V").value(), "4.5");
    EXPECT_NEAR(CellNamed(feed, "Width").attribute("V").as_double(), std::hypot(3.0, 4.25), 1e-12);
    EXPECT_NEAR(CellNamed(feed, "Angle").attribute("V").as_double(), std::atan2(4.25, 3.0), 1e-12);
    // Geometry: a rectangle's outline closes, a line is one segment.
    const pugi::xml_node box = pump.find_child_by_attribute("Section", "N", "Geometry");
    EXPECT_EQ(std::distance(box.children("Row").begin(), box.children("Row").end()), 5);
    EXPECT_STREQ(box.find_child_by_attribute("Row", "IX", "3")
                     .find_child_by_attribute("Cell", "N", "Y")
                     .attribute("V")
                     .value(),
                 "1");
    const pugi::xml_node segment = feed.find_child_by_attribute("Section", "N", "Geometry");
    EXPECT_EQ(std::distance(segment.children("Row").begin(), segment.children("Row").end()), 2);
    EXPECT_STREQ(CellNamed(segment, "NoFill").attribute("V").value(), "1");
    // The unnamed cell is kept in the User section under its address.
    const pugi::xml_node user = pump.find_child_by_attribute("Section", "N", "User");
    EXPECT_STREQ(CellNamed(user.find_child_by_attribute("Row", "N", "SRC_1_17_3"), "Value")
                     .attribute("F")
                     .value(),
                 "7");
    // Glue.
    int connects = 0;
    for (pugi::xml_node c : page.child("PageContents").child("Connects").children("Connect")) {
        ++connects;
        if (std::string_view(c.attribute("FromSheet").value()) == "4") {
            const bool begin = std::string_view(c.attribute("FromCell").value()) == "BeginX";
            EXPECT_EQ(c.attribute("ToSheet").as_int(), begin ? 1 : 2);
            EXPECT_EQ(c.attribute("FromPart").as_int(), begin ? 9 : 12);
        }
    }
    EXPECT_EQ(connects, 4);
    // The page sheet.
    const pugi::xml_document pages = ParsedPart(bytes, "visio/pages/pages.xml");
    const pugi::xml_node sheet = pages.child("Pages").child("Page").child("PageSheet");
    EXPECT_STREQ(CellNamed(sheet, "PageWidth").attribute("F").value(), "11 in");
    EXPECT_STREQ(CellNamed(sheet, "PageWidth").attribute("V").value(), "11");
    EXPECT_STREQ(CellNamed(sheet, "DrawingScale").attribute("V").value(), "1");
}

TEST_F(VsdxFileTest, PackageHoldsThePartsOfAVisioDrawing) {
    const std::map<std::string, std::string> parts = ReadParts(Save(SampleDrawing()));
    for (const char* name :
         {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
          "visio/document.xml", "visio/_rels/document.xml.rels", "visio/pages/pages.xml",
          "visio/pages/_rels/pages.xml.rels", "visio/pages/page1.xml", "visio/pages/page2.xml"}) {
        EXPECT_EQ(parts.count(name), 1u) << name;
    }
    EXPECT_EQ(parts.size(), 10u);
    pugi::xml_document types;
    ASSERT_TRUE(types.load_string(parts.at("[Content_Types].xml").c_str()));
    EXPECT_STREQ(types.child("Types")
                     .find_child_by_attribute("Override", "PartName", "/visio/pages/page2.xml")
                     .attribute("ContentType")
                     .value(),
                 "application/vnd.ms-visio.page+xml");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(parts.at("visio/document.xml").c_str()));
    const pugi::xml_node colours = document.child("VisioDocument").child("Colors");
    EXPECT_EQ(std::distance(colours.children().begin(), colours.children().end()), 24);
    EXPECT_TRUE(document.child("VisioDocument")
                    .child("StyleSheets")
                    .find_child_by_attribute("StyleSheet", "ID", "0"));
}

TEST_F(VsdxFileTest, TheSameDrawingGivesTheSameBytes) {
    EXPECT_EQ(Save(SampleDrawing()), Save(SampleDrawing()));
}

TEST_F(VsdxFileTest, SavingReplacesTheFileAndLeavesNothingBeside) {
    const fs::path file = m_dir / "drawing.vsd";
    daderud_test::WriteFileBytes(file, "an older file");
    Drawing drawing = SampleDrawing();
    ASSERT_TRUE(SaveVsdx(drawing, file.string()).ok());
    drawing.pages[0].shapes[0].text = "changed";
    ASSERT_TRUE(SaveVsdx(drawing, file.string()).ok());
    Drawing loaded;
    ASSERT_TRUE(LoadVsdx(file.string(), loaded).ok());
    EXPECT_EQ(loaded.pages[0].shapes[0].text, "changed");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

TEST_F(VsdxFileTest, AFailedSaveLeavesTheOldFile) {
    const fs::path folder = m_dir / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "drawing.vsd";
    daderud_test::WriteFileBytes(file, "the old drawing");
    struct Case {
        const char* what;
        fs::path path;
        FileError error;
    };
    const Case cases[] = {
        {"a folder that does not exist", m_dir / "missing" / "drawing.vsd", FileError::WriteFailed},
        {"a folder in the way", folder, FileError::WriteFailed},
        {"no file name", m_dir.path() / "", FileError::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileResult r = SaveVsdx(SampleDrawing(), c.path.string());
        EXPECT_EQ(r.error, c.error);
        EXPECT_NE(r.message.find(c.path.string()), std::string::npos) << r.message;
    }
    // A drawing the file cannot hold is refused before the file is touched.
    Drawing bad = SampleDrawing();
    bad.pages[0].shapes[1].id = 1;
    EXPECT_EQ(SaveVsdx(bad, file.string()).error, FileError::InvalidDrawing);
    EXPECT_EQ(daderud_test::ReadFileBytes(file), "the old drawing");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A folder's read-only attribute keeps no file out on Windows.
#ifndef _WIN32
    if (::geteuid() != 0) {  // root writes into read-only folders
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(SaveVsdx(SampleDrawing(), file.string()).error, FileError::WriteFailed);
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(daderud_test::ReadFileBytes(file), "the old drawing");
    }
#endif
}

TEST_F(VsdxFileTest, DrawingsTheFileCannotHoldAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(Drawing&);
        const char* says;
    };
    const Case cases[] = {
        {"two shapes with one id", [](Drawing& d) { d.pages[0].shapes[1].id = 1; },
         "Two shapes on page 1 have the id 1"},
        {"an id of 0", [](Drawing& d) { d.pages[1].shapes[0].id = 0; }, "ids start at 1"},
        {"glue to a missing shape", [](Drawing& d) { d.pages[0].shapes[3].endConnectedTo = 42; },
         "glued to shape 42"},
        {"glue to itself", [](Drawing& d) { d.pages[0].shapes[3].endConnectedTo = 4; },
         "glued to shape 4"},
        {"glue from a box", [](Drawing& d) { d.pages[0].shapes[0].beginConnectedTo = 2; },
         "not a line"},
        {"a control character in a text",
         [](Drawing& d) { d.pages[0].shapes[0].text = std::string("a\x01z"); }, "text of shape 1"},
        {"broken UTF-8 in a name", [](Drawing& d) { d.pages[0].shapes[2].name = "\xC3"; },
         "shape 3 on page 1"},
        {"a surrogate in a formula",
         [](Drawing& d) { d.pages[1].shapes[1].cells[kPinX] = "\xED\xA0\x80"; },
         "formula of shape 2 on page 2"},
        {"a negative cell address",
         [](Drawing& d) {
             d.pages[0].cells[{1, -1, 0}] = "1";
         },
         "negative address"},
        {"a control character in the title", [](Drawing& d) { d.title = "\x1B"; }, "title"},
        {"a control character in a page name", [](Drawing& d) { d.pages[1].name = "\x7F\x02"; },
         "name of page 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing drawing = SampleDrawing();
        c.spoil(drawing);
        std::string bytes = "untouched";
        const FileResult r = WriteVsdx(drawing, bytes);
        EXPECT_EQ(r.error, FileError::InvalidDrawing);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_EQ(bytes, "untouched");
    }
}

}  // namespace

namespace {

// A line along a route of three segments, the last a NURBS curve, with a text background and
// its text in the drawing's second font.
Drawing RoutedDrawing() {
    Drawing drawing;
    drawing.fonts = {"Calibri", "Carlito"};
    DrawingPage page = MakePage("Routes", 8.5, 11);
    page.shapes.push_back(MakeRectangle(1, 0, 0, 1, 1));
    DrawingShape line = MakeLine(2, 1, 0.5, 4, 2.5);
    line.text = "S1";
    line.SetFormula(kWidth, "GUARD(EndX-BeginX)");
    line.SetFormula(kHeight, "GUARD(EndY-BeginY)");
    line.SetFormula(kAngle, "0 deg");
    EXPECT_TRUE(AddGeometryRows(line, 2, kTagLineTo, 1));
    EXPECT_TRUE(AddGeometryRows(line, 4, kTagNURBSTo, 1));
    line.SetFormula({kSectionGeometry, 2, kGeometryX}, "1.5");
    line.SetFormula({kSectionGeometry, 3, kGeometryX}, "1.5");
    line.SetFormula({kSectionGeometry, 3, kGeometryY}, "2");
    line.SetFormula({kSectionGeometry, 4, kGeometryX}, "3");
    line.SetFormula({kSectionGeometry, 4, kGeometryY}, "2");
    line.SetFormula({kSectionGeometry, 4, kGeometryE}, "NURBS(1,3,0,0,1.5,2,0,1,2,2,0,1)");
    line.SetFormula(kTextBkgnd, "RGB(255,255,255)");
    line.SetFormula(kCharFont, "1");
    line.beginConnectedTo = 1;
    page.shapes.push_back(std::move(line));
    drawing.pages.push_back(std::move(page));
    return drawing;
}

}  // namespace

TEST_F(VsdxFileTest, ARouteATextBackgroundAndFontsAreWrittenAsTheFormatHasThemAndReadBack) {
    const Drawing drawing = RoutedDrawing();
    const std::string bytes = Save(drawing);
    const pugi::xml_document page = ParsedPart(bytes, "visio/pages/page1.xml");
    const pugi::xml_node line =
        page.child("PageContents").child("Shapes").find_child_by_attribute("Shape", "ID", "2");
    const pugi::xml_node geometry = line.find_child_by_attribute("Section", "N", "Geometry");
    std::vector<std::string> rows;
    for (pugi::xml_node row : geometry.children("Row")) {
        rows.push_back(std::string(row.attribute("T").value()) + "@" + row.attribute("IX").value());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"MoveTo@1", "LineTo@2", "LineTo@3", "NURBSTo@4"}));
    EXPECT_STREQ(CellNamed(geometry, "NoFill").attribute("V").value(), "1");
    const pugi::xml_node nurbs = geometry.find_child_by_attribute("Row", "IX", "4");
    EXPECT_STREQ(CellNamed(nurbs, "E").attribute("V").value(), "NURBS(1,3,0,0,1.5,2,0,1,2,2,0,1)");
    EXPECT_STREQ(CellNamed(nurbs, "X").attribute("V").value(), "3");
    // The route's frame is not turned; its width and height follow the end points.
    EXPECT_STREQ(CellNamed(line, "Angle").attribute("V").value(), "0");
    EXPECT_STREQ(CellNamed(line, "Height").attribute("V").value(), "2");
    EXPECT_STREQ(CellNamed(line, "TextBkgnd").attribute("V").value(), "#FFFFFF");
    const pugi::xml_node character =
        line.find_child_by_attribute("Section", "N", "Character").child("Row");
    EXPECT_STREQ(CellNamed(character, "Font").attribute("V").value(), "Carlito");
    const pugi::xml_document document = ParsedPart(bytes, "visio/document.xml");
    std::vector<std::string> faces;
    for (pugi::xml_node face :
         document.child("VisioDocument").child("FaceNames").children("FaceName")) {
        faces.push_back(face.attribute("NameU").value());
    }
    EXPECT_EQ(faces, drawing.fonts);

    Drawing loaded;
    const FileResult r = ReadVsdx(bytes, loaded);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(loaded, drawing);

    // Another program's file names the font by its name alone: the name joins the fonts.
    std::map<std::string, std::string> parts = ReadParts(bytes);
    std::string& contents = parts.at("visio/pages/page1.xml");
    const std::string font = "<Cell N=\"Font\" V=\"Carlito\" F=\"1\"/>";
    const std::size_t at = contents.find(font);
    ASSERT_NE(at, std::string::npos) << contents;
    contents.replace(at, font.size(), "<Cell N=\"Font\" V=\"Arial\"/>");
    Drawing foreign;
    const FileResult read =
        ReadVsdx(EditPackage(bytes, {{}, {{"visio/pages/page1.xml", contents}}}), foreign);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(foreign.fonts, (std::vector<std::string>{"Calibri", "Carlito", "Arial"}));
    EXPECT_EQ(*foreign.pages.at(0).FindShape(2)->Formula(kCharFont), "2");
}

// A route in one PolylineTo row: its A cell's value is its formula's text, which other programs
// read; the file gives it back. Another program's file that draws a shape without end points
// by MoveTo and one PolylineTo row, its polyline in the value alone, gives a line.
TEST_F(VsdxFileTest, APolylineRowIsWrittenWithItsFormulaAsItsValueAndReadBack) {
    Drawing drawing;
    DrawingPage page = MakePage("Routes", 8.5, 11);
    DrawingShape line = MakeRoutedPolyline(1, {1, 1}, {4, 3});
    const CellAddress x{kSectionGeometry, 2, kGeometryX};
    const CellAddress a{kSectionGeometry, 2, kGeometryA};
    line.SetFormula(x, "3");
    line.SetFormula({kSectionGeometry, 2, kGeometryY}, "2");
    line.SetFormula(a, "POLYLINE(1, 1, 1, 0, 1, 2)");
    page.shapes.push_back(line);
    page.shapes.push_back(MakeRoutedPolyline(2, {5, 5}, {6, 7}));  // through no point yet
    drawing.pages.push_back(std::move(page));
    const std::string bytes = Save(drawing);
    pugi::xml_document part = ParsedPart(bytes, "visio/pages/page1.xml");
    const pugi::xml_node shapes = part.child("PageContents").child("Shapes");
    const auto row = [&](const char* id) {
        return shapes.find_child_by_attribute("Shape", "ID", id)
            .find_child_by_attribute("Section", "N", "Geometry")
            .find_child_by_attribute("Row", "IX", "2");
    };
    EXPECT_STREQ(row("1").attribute("T").value(), "PolylineTo");
    EXPECT_STREQ(CellNamed(row("1"), "A").attribute("V").value(), "POLYLINE(1, 1, 1, 0, 1, 2)");
    EXPECT_STREQ(CellNamed(row("1"), "A").attribute("F").value(), "POLYLINE(1, 1, 1, 0, 1, 2)");
    EXPECT_STREQ(CellNamed(row("1"), "X").attribute("V").value(), "3");
    EXPECT_STREQ(CellNamed(row("2"), "A").attribute("V").value(), "POLYLINE(0, 0)");
    EXPECT_STREQ(CellNamed(row("2"), "X").attribute("F").value(), "Width*1");
    EXPECT_STREQ(CellNamed(row("2"), "Y").attribute("V").value(), "2");

    Drawing loaded;
    FileResult r = ReadVsdx(bytes, loaded);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(loaded, drawing);

    pugi::xml_node foreign = shapes.find_child_by_attribute("Shape", "ID", "1");
    for (const char* end : {"BeginX", "BeginY", "EndX", "EndY"}) {
        ASSERT_TRUE(foreign.remove_child(CellNamed(foreign, end))) << end;
    }
    ASSERT_TRUE(CellNamed(row("1"), "A").remove_attribute("F"));
    std::ostringstream contents;
    part.save(contents);
    r = ReadVsdx(EditPackage(bytes, {{}, {{"visio/pages/page1.xml", contents.str()}}}), loaded);
    ASSERT_TRUE(r.ok()) << r.message;
    const DrawingShape& read = *loaded.pages.at(0).FindShape(1);
    EXPECT_EQ(read.kind, ShapeKind::Line);
    EXPECT_EQ(read.geometry, (std::vector<short>{kTagComponent, kTagMoveTo, kTagPolylineTo}));
    EXPECT_EQ(*read.Formula(a), "POLYLINE(1, 1, 1, 0, 1, 2)");
}

TEST_F(VsdxFileTest, AGeometryTheFileCannotKeepIsRefused) {
    Drawing drawing = RoutedDrawing();
    drawing.pages[0].shapes[1].geometry[1] = kTagLineTo;  // no MoveTo first
    std::string bytes;
    EXPECT_EQ(WriteVsdx(drawing, bytes).error, FileError::InvalidDrawing);
    drawing = RoutedDrawing();
    drawing.fonts.clear();
    EXPECT_EQ(WriteVsdx(drawing, bytes).error, FileError::InvalidDrawing);
}
