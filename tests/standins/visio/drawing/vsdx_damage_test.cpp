// Files a load cannot read fail with the error that says why, and leave the drawing passed in
// as it was: files that are no package, damaged packages, packages without the parts a drawing
// needs, parts that are not well-formed, names that lead outside the package, and parts that
// would unpack to more than is read.

#include <gtest/gtest.h>

#include <filesystem>

#include "standins/visio/drawing/vsdx.h"
#include "tests/standins/visio/drawing/drawing_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace drawing;
using namespace drawing_test;
namespace fs = std::filesystem;

std::string SavedSample() {
    std::string bytes;
    EXPECT_TRUE(WriteVsdx(SampleDrawing(), bytes).ok());
    return bytes;
}

// The offset of the first central directory record of a zip package.
size_t CentralDirectory(const std::string& bytes) {
    return bytes.find(std::string("PK\x01\x02", 4));
}

struct Damage {
    const char* what;
    std::string (*make)(const std::string& good);
    FileError error;
    const char* says;  // a piece of the message
};

const Damage kDamages[] = {
    {"an empty file", [](const std::string&) { return std::string(); }, FileError::NotAPackage,
     "not a drawing package"},
    {"a text file", [](const std::string&) { return std::string("Hello, drawing\n"); },
     FileError::NotAPackage, "not a drawing package"},
    {"the first half of a package",
     [](const std::string& good) { return good.substr(0, good.size() / 2); },
     FileError::NotAPackage, "not a drawing package"},
    {"a package without its last byte",
     [](const std::string& good) { return good.substr(0, good.size() - 1); },
     FileError::NotAPackage, "not a drawing package"},
    {"a page whose compressed bytes are damaged",
     [](const std::string& good) {
         std::string bad = good;
         const size_t at = bad.find("visio/pages/page1.xml");  // its local header
         for (size_t i = at + 40; i < at + 60; ++i) {
             bad[i] = static_cast<char>(bad[i] ^ 0x5A);
         }
         return bad;
     },
     FileError::NotAPackage, "page1.xml"},
    {"a part that unpacks to more than it declares",
     [](const std::string& good) {
         // The central directory's uncompressed size of the first part ([Content_Types].xml),
         // made smaller than the part is; the local header keeps the true size.
         std::string bad = good;
         const size_t at = CentralDirectory(bad) + 24;
         bad[at] = 10;
         bad[at + 1] = bad[at + 2] = bad[at + 3] = 0;
         return bad;
     },
     FileError::NotAPackage, ""},
    {"no content types",
     [](const std::string& good) {
         return EditPackage(good, {{"[Content_Types].xml"}, {}});
     },
     FileError::MissingPart, "[Content_Types].xml"},
    {"no package relationships",
     [](const std::string& good) {
         return EditPackage(good, {{"_rels/.rels"}, {}});
     },
     FileError::MissingPart, "_rels/.rels"},
    {"no document",
     [](const std::string& good) {
         return EditPackage(good, {{"visio/document.xml"}, {}});
     },
     FileError::MissingPart, "visio/document.xml"},
    {"no relationship to the document",
     [](const std::string& good) {
         return EditPackage(
             good, {{},
                    {{"_rels/.rels",
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"/>"}}});
     },
     FileError::MissingPart, "no Visio document"},
    {"no pages part",
     [](const std::string& good) {
         return EditPackage(good, {{"visio/pages/pages.xml"}, {}});
     },
     FileError::MissingPart, "visio/pages/pages.xml"},
    {"no relationships of the pages",
     [](const std::string& good) {
         return EditPackage(good, {{"visio/pages/_rels/pages.xml.rels"}, {}});
     },
     FileError::MissingPart, "pages.xml.rels"},
    {"no second page",
     [](const std::string& good) {
         return EditPackage(good, {{"visio/pages/page2.xml"}, {}});
     },
     FileError::MissingPart, "visio/pages/page2.xml"},
    {"a page that is not well-formed",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"visio/pages/page1.xml", "<PageContents><Shapes>"}}});
     },
     FileError::MalformedPart, "visio/pages/page1.xml is not well-formed"},
    {"a document that is something else",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"visio/document.xml", "<html><body/></html>"}}});
     },
     FileError::MalformedPart, "<html>"},
    {"a shape without an ID",
     [](const std::string& good) {
         return EditPackage(good, {{},
                                   {{"visio/pages/page2.xml",
                                     "<PageContents><Shapes><Shape ID=\"x1\"/></Shapes>"
                                     "</PageContents>"}}});
     },
     FileError::MalformedPart, "no valid ID"},
    {"two shapes with one ID",
     [](const std::string& good) {
         return EditPackage(good, {{},
                                   {{"visio/pages/page2.xml",
                                     "<PageContents><Shapes><Shape ID=\"3\"/><Shape ID=\"3\"/>"
                                     "</Shapes></PageContents>"}}});
     },
     FileError::MalformedPart, "Two shapes"},
    {"a connection to a shape the page does not hold",
     [](const std::string& good) {
         return EditPackage(good, {{},
                                   {{"visio/pages/page2.xml",
                                     "<PageContents><Shapes><Shape ID=\"1\"/></Shapes><Connects>"
                                     "<Connect FromSheet=\"1\" ToSheet=\"5\"/></Connects>"
                                     "</PageContents>"}}});
     },
     FileError::MalformedPart, "connection"},
    {"a part name leading out of the package",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"../outside.xml", "<x/>"}}});
     },
     FileError::BadPartName, "../outside.xml"},
    {"a part name leading out of its folder",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"visio/../../x.xml", "<x/>"}}});
     },
     FileError::BadPartName, "outside"},
    {"an absolute part name",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"/etc/passwd", "x"}}});
     },
     FileError::BadPartName, "/etc/passwd"},
    {"a part name with backslashes",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"visio\\..\\..\\x.xml", "x"}}});
     },
     FileError::BadPartName, "not a path inside"},
    {"two parts that differ only in case",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"VISIO/DOCUMENT.XML", "<VisioDocument/>"}}});
     },
     FileError::BadPartName, "twice"},
    {"a relationship leading out of the package",
     [](const std::string& good) {
         return EditPackage(
             good,
             {{},
              {{"visio/_rels/document.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/"
                "visio/2010/relationships/pages\" Target=\"../../../etc/pages.xml\"/>"
                "</Relationships>"}}});
     },
     FileError::BadPartName, "../../../etc/pages.xml"},
    {"a part that unpacks to 40 MiB",
     [](const std::string& good) {
         return EditPackage(good, {{}, {{"visio/media/huge.bin", std::string(40u << 20, '\0')}}});
     },
     FileError::TooLarge, "huge.bin"},
    {"a page that unpacks to 40 MiB",
     [](const std::string& good) {
         return EditPackage(
             good, {{},
                    {{"visio/pages/page1.xml",
                      "<PageContents>" + std::string(40u << 20, ' ') + "</PageContents>"}}});
     },
     FileError::TooLarge, "page1.xml"},
};

TEST(VsdxDamageTest, EveryDamageFailsCleanly) {
    const std::string good = SavedSample();
    Drawing untouched = SampleDrawing();
    untouched.title = "kept";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        const std::string bytes = damage.make(good);
        Drawing drawing = untouched;
        const FileResult r = ReadVsdx(bytes, drawing);
        EXPECT_EQ(FileErrorName(r.error), std::string(FileErrorName(damage.error)));
        EXPECT_NE(r.message.find(damage.says), std::string::npos) << r.message;
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(drawing, untouched);
    }
}

// The same sizes, with limits of a few kilobytes: the totals count as well as each part.
TEST(VsdxDamageTest, LimitsBoundWhatIsRead) {
    const std::string good = SavedSample();
    Drawing drawing;
    ASSERT_TRUE(ReadVsdx(good, drawing).ok());
    ReadLimits part;
    part.maxPartBytes = 1000;
    EXPECT_EQ(ReadVsdx(good, drawing, part).error, FileError::TooLarge);
    ReadLimits total;
    total.maxTotalBytes = 5000;
    EXPECT_EQ(ReadVsdx(good, drawing, total).error, FileError::TooLarge);
    ReadLimits parts;
    parts.maxParts = 5;
    EXPECT_EQ(ReadVsdx(good, drawing, parts).error, FileError::TooLarge);
}

TEST(VsdxDamageTest, FilesThatCannotBeReadSaySo) {
    daderud_test::TempDir dir;
    Drawing drawing;
    const FileResult missing = LoadVsdx((dir / "none.vsd").string(), drawing);
    EXPECT_EQ(missing.error, FileError::NotFound);
    EXPECT_NE(missing.message.find("none.vsd"), std::string::npos);
    EXPECT_EQ(LoadVsdx((dir / "none" / "deeper.vsd").string(), drawing).error, FileError::NotFound);
    EXPECT_EQ(LoadVsdx(dir.path().string(), drawing).error, FileError::ReadFailed);
    const fs::path big = dir / "big.vsd";
    daderud_test::WriteFileBytes(big, std::string(3000, 'x'));
    ReadLimits limits;
    limits.maxFileBytes = 2000;
    EXPECT_EQ(LoadVsdx(big.string(), drawing, limits).error, FileError::TooLarge);
    // A damaged file names itself in the message.
    const fs::path text = dir / "notes.vsd";
    daderud_test::WriteFileBytes(text, "not a drawing");
    const FileResult r = LoadVsdx(text.string(), drawing);
    EXPECT_EQ(r.error, FileError::NotAPackage);
    EXPECT_EQ(r.message.rfind(text.string(), 0), 0u) << r.message;
}

// A package written by another program holds more than ours does; what it holds of ours is
// read, the rest left alone.
TEST(VsdxDamageTest, PartsAndElementsOfOtherProgramsAreLeftAlone) {
    const std::string good = SavedSample();
    const std::string page =
        "<?xml version='1.0'?><v:PageContents "
        "xmlns:v='http://schemas.microsoft.com/office/visio/2012/main'><v:Shapes>"
        "<v:Shape ID='7' Name='Local' Master='2'><v:Cell N='PinX' V='1.25' U='IN'/>"
        "<v:Cell N='Width' V='2' F='Inh'/><v:Cell N='Unknown' V='3'/>"
        "<v:Section N='Property'><v:Row N='Tag'><v:Cell N='Value' V='x'/></v:Row></v:Section>"
        "<v:Text><v:cp IX='0'/>Hello <v:fld IX='0'>world</v:fld></v:Text>"
        "<v:Shapes><v:Shape ID='8'/></v:Shapes></v:Shape></v:Shapes></v:PageContents>";
    const std::string bytes =
        EditPackage(good, {{}, {{"visio/pages/page2.xml", page}, {"visio/windows.xml", "<x/>"}}});
    Drawing drawing;
    const FileResult r = ReadVsdx(bytes, drawing);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(drawing.pages.size(), 2u);
    ASSERT_EQ(drawing.pages[1].shapes.size(), 1u);
    const DrawingShape& shape = drawing.pages[1].shapes[0];
    EXPECT_EQ(shape.id, 7);
    EXPECT_EQ(shape.name, "Local");
    EXPECT_EQ(shape.kind, ShapeKind::Other);
    EXPECT_EQ(shape.text, "Hello world");
    ASSERT_EQ(shape.cells.size(), 1u);  // PinX; Width is inherited
    EXPECT_EQ(shape.cells.begin()->second, "1.25");
}

// A text nested a million elements deep is read without exhausting the stack.
TEST(VsdxDamageTest, DeeplyNestedTextIsRead) {
    std::string nested;
    constexpr int kDepth = 1000000;
    nested.reserve(kDepth * 7 + 100);
    for (int i = 0; i < kDepth; ++i) {
        nested += "<a>";
    }
    nested += "deep";
    for (int i = 0; i < kDepth; ++i) {
        nested += "</a>";
    }
    const std::string page = "<PageContents><Shapes><Shape ID='1'><Text>" + nested +
                             "</Text></Shape></Shapes></PageContents>";
    Drawing drawing;
    const FileResult r =
        ReadVsdx(EditPackage(SavedSample(), {{}, {{"visio/pages/page2.xml", page}}}), drawing);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(drawing.pages[1].shapes[0].text, "deep");
}

}  // namespace
