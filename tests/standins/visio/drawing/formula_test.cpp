// Values of cell formulas: numbers with units, references to other cells, the functions Visio's
// own drawings use, and colours in the three ways a formula gives them.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/sheet_values.h"

namespace {

using namespace drawing;

struct NumberCase {
    const char* formula;
    std::optional<double> value;
};

TEST(FormulaTest, NumbersUnitsOperatorsAndFunctions) {
    const NumberCase cases[] = {
        {"1.5", 1.5},
        {"  2 ", 2.0},
        {"1.5 in", 1.5},
        {"1.5in", 1.5},
        {"2 in.", 2.0},
        {"3\"", 3.0},
        {"1 ft", 12.0},
        {"25.4 mm", 1.0},
        {"2.54 CM", 1.0},
        {"72 pt", 1.0},
        {"180 deg", std::numbers::pi},
        {"1 rad", 1.0},
        {"-0.5 in", -0.5},
        {"1 in + 25.4 mm", 2.0},
        {"2*3+4", 10.0},
        {"2*(3+4)", 14.0},
        {"2^3^2", 512.0},
        {"-2^2", -4.0},
        {"10/4", 2.5},
        {"GUARD(SQRT(9)+ABS(-1))", 4.0},
        {"ATAN2(1,1)", std::numbers::pi / 4},
        {"MIN(3,1,2)+MAX(3,1,2)", 4.0},
        {"INT(2.7)", 2.0},
        {"PI()", std::numbers::pi},
        {"1e2", 100.0},
        {"-1.25", -1.25},
        {".5", 0.5},
        {"-.5", -0.5},
        {"2.", 2.0},
        {"1.5e-3", 0.0015},
        {"2-1", 1.0},
        {"+1", 1.0},
        {"--1", 1.0},
        {"- 1", -1.0},
        // No value: not a formula, or one that needs what a drawing file does not know.
        {"", std::nullopt},
        {"1/0", std::nullopt},
        {"SQRT(-1)", std::nullopt},
        {"2 +", std::nullopt},
        {"(1", std::nullopt},
        {"1 inches2", std::nullopt},
        {"Width*2", std::nullopt},  // no resolver
        {"TEXTWIDTH(TheText)", std::nullopt},
        {"\"quoted\"", std::nullopt},
        {"1 mmm", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.formula);
        std::optional<double> value = EvaluateNumber(c.formula);
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*value, *c.value, 1e-12);
        }
    }
}

TEST(FormulaTest, PlainNumbersReadAsTheNearestDouble) {
    const std::pair<const char*, double> cases[] = {
        {"0.1", 0.1},
        {"-2.675", -2.675},
        {"1234.5678", 1234.5678},
        {"3e-7", 3e-7},
        {"0.30000000000000004", 0.30000000000000004},
    };
    for (const auto& [formula, value] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(EvaluateNumber(formula), value);
    }
    EXPECT_TRUE(std::signbit(*EvaluateNumber("-0")));
}

TEST(FormulaTest, DeepNestingEndsWithoutAValue) {
    const std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
    EXPECT_FALSE(EvaluateNumber(deep).has_value());
    EXPECT_EQ(EvaluateNumber("((((1))))"), 1.0);
}

TEST(FormulaTest, ColoursAsHexRgbAndStandardIndex) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"#FF8000", 0xFF8000},
        {"#00ff7f", 0x00FF7F},
        {"RGB(255,0,0)", 0xFF0000},
        {"RGB( 0 , 128 , 255 )", 0x0080FF},
        {"RGB(300,-5,127.6)", 0xFF0080},  // clamped and rounded
        {"RGB(2*100,0,0)", 0xC80000},
        {"GUARD(RGB(1,2,3))", 0x010203},
        {"THEMEGUARD(#123456)", 0x123456},
        {"0", 0x000000},
        {"1", 0xFFFFFF},
        {"2", 0xFF0000},
        {"4", 0x0000FF},
        {"23", 0x1A1A1A},
        {"24", std::nullopt},
        {"2.5", std::nullopt},
        {"#12345", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"RGB(1,2)", std::nullopt},
        {"RGB(1,2,3)+1", std::nullopt},
        {"red", std::nullopt},
    };
    for (const auto& [formula, rgb] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(EvaluateColour(formula), rgb);
    }
    EXPECT_EQ(ColourText(0x0080FF), "#0080FF");
}

// A PolylineTo row's points: its two types and each point a pair of numbers; anything else is
// no polyline.
TEST(FormulaTest, PolylinesListTheirTypesAndPoints) {
    using Points = std::vector<std::pair<double, double>>;
    struct Case {
        const char* formula;
        std::optional<Polyline> polyline;
    };
    const Case cases[] = {
        {"POLYLINE(1, 1, 0.5, 0, 0.5, -2.25)",
         Polyline{true, true, Points{{0.5, 0}, {0.5, -2.25}}}},
        {"POLYLINE(0,0,0.5,1)", Polyline{false, false, Points{{0.5, 1}}}},
        {"POLYLINE(0, 1, 0.25, 1 in)", Polyline{false, true, Points{{0.25, 1}}}},
        {"  polyline ( 1 , 0 , 72 pt , -0.5 )  ", Polyline{true, false, Points{{1, -0.5}}}},
        {"POLYLINE(1, 1)", Polyline{true, true, Points{}}},
        {"POLYLINE(1, 1, -(1+2), 3)", Polyline{true, true, Points{{-3, 3}}}},
        // No polyline.
        {"POLYLINE(1, 1, 0.5)", std::nullopt},  // an x without its y
        {"POLYLINE(1)", std::nullopt},          // no y type
        {"POLYLINE()", std::nullopt},
        {"POLYLINE(1, 1, Width, 0)", std::nullopt},  // a reference, not a number
        {"POLYLINE(1, 1, 0.5, abc)", std::nullopt},
        {"POLYLINE(1, 1, , 0)", std::nullopt},
        {"POLYLINE(2, 1, 0.5, 0)", std::nullopt},  // a type other than 0 and 1
        {"POLYLINE(1, -1, 0.5, 0)", std::nullopt},
        {"POLYLINE(0.5, 1, 0.5, 0)", std::nullopt},
        {"POLYLINE(1, 1, 0.5, 0) + 1", std::nullopt},
        {"POLYLINE(1, 1, 0.5, 0", std::nullopt},
        {"POLYLINES(1, 1)", std::nullopt},
        {"NURBS(1, 3, 0, 0)", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::optional<Polyline> polyline = ParsePolyline(c.formula);
        ASSERT_EQ(polyline.has_value(), c.polyline.has_value());
        if (polyline) {
            EXPECT_EQ(polyline->xLocal, c.polyline->xLocal);
            EXPECT_EQ(polyline->yLocal, c.polyline->yLocal);
            EXPECT_EQ(polyline->points, c.polyline->points);
        }
    }
}

// Cells refer to other cells of their shape, to the page and to other shapes; what a shape does
// not hold it inherits from its kind and from the document style.
TEST(FormulaTest, SheetValuesFollowReferencesAndInheritance) {
    DrawingPage page = MakePage("P", 11, 8.5);
    DrawingShape box = MakeRectangle(1, 1, 1, 3, 2);
    box.cells[kFillForegnd] = "RGB(1,2,3)";
    box.cells[kLineWeight] = "ThePage!PageWidth/11*2 pt";  // 2 pt
    DrawingShape line = MakeLine(2, 0, 0, 3, 4);
    line.cells[kLineColor] = "Sheet.1!FillForegnd";
    DrawingShape bare;
    bare.id = 3;
    bare.kind = ShapeKind::Rectangle;
    bare.cells[kWidth] = "2 in";
    bare.cells[kHeight] = "Width*2";
    page.shapes = {box, line, bare};
    const PageValues values(page);
    const DrawingShape* b = &page.shapes[0];
    const DrawingShape* l = &page.shapes[1];
    const DrawingShape* s = &page.shapes[2];

    EXPECT_EQ(values.Number(b, kLocPinX), 1.0);  // Width*0.5
    EXPECT_NEAR(*values.Number(b, kLineWeight), 2.0 / 72, 1e-12);
    EXPECT_EQ(values.Number(nullptr, kPageHeight), 8.5);
    // A line's transform follows its end points.
    EXPECT_EQ(values.Number(l, kWidth), 5.0);
    EXPECT_EQ(values.Number(l, kPinX), 1.5);
    EXPECT_NEAR(*values.Number(l, kAngle), std::atan2(4.0, 3.0), 1e-12);
    // Inherited from the kind (text block) and from the style (fill, line).
    EXPECT_EQ(values.Number(s, kHeight), 4.0);
    EXPECT_EQ(values.Number(s, kTxtLocPinY), 2.0);
    EXPECT_EQ(*values.Formula(s, kFillForegnd), "1");
    EXPECT_EQ(values.Colour(s, kFillForegnd), 0xFFFFFFu);
    // A reference to another cell gives a number, which is a colour only as an index; an
    // unknown shape or cell has no value.
    EXPECT_FALSE(values.Colour(l, kLineColor).has_value());
    EXPECT_FALSE(values.NumberOf(b, "Sheet.9!Width").has_value());
    EXPECT_FALSE(values.NumberOf(b, "Nonsense").has_value());
    // A page without cells is letter sized.
    const DrawingPage empty;
    EXPECT_EQ(PageValues(empty).Number(nullptr, kPageWidth), 8.5);
}

TEST(FormulaTest, CyclesOfReferencesHaveNoValue) {
    DrawingPage page;
    DrawingShape shape;
    shape.id = 1;
    shape.cells[kWidth] = "Height*2";
    shape.cells[kHeight] = "Width/2";
    shape.cells[kPinX] = "PinX+1";
    page.shapes = {shape};
    const PageValues values(page);
    EXPECT_FALSE(values.Number(&page.shapes[0], kWidth).has_value());
    EXPECT_FALSE(values.Number(&page.shapes[0], kPinX).has_value());
}

// Eight cells, each naming the next twenty times: followed naively, a value would take 20^8
// evaluations; it ends early without a value, and the next value starts afresh.
TEST(FormulaTest, FormulasThatNameTheSameCellsOverAndOverEnd) {
    const CellAddress chain[] = {kWidth,   kHeight, kPinX,   kPinY,  kLocPinX,
                                 kLocPinY, kAngle,  kBeginX, kBeginY};
    const char* names[] = {"Width",   "Height", "PinX",   "PinY",  "LocPinX",
                           "LocPinY", "Angle",  "BeginX", "BeginY"};
    DrawingPage page;
    DrawingShape shape;
    shape.id = 1;
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        std::string formula = names[i + 1];
        for (int k = 1; k < 20; ++k) {
            formula += std::string("+") + names[i + 1];
        }
        shape.cells[chain[i]] = formula;
    }
    shape.cells[kBeginY] = "1";
    shape.cells[kEndX] = "BeginY*3";
    page.shapes = {shape};
    const PageValues values(page);
    EXPECT_FALSE(values.Number(&page.shapes[0], kWidth).has_value());
    EXPECT_EQ(values.Number(&page.shapes[0], kAngle), 400.0);  // 20 * 20 references
    EXPECT_EQ(values.Number(&page.shapes[0], kEndX), 3.0);
}

TEST(FormulaTest, CellNamesAndAddressesMapBothWays) {
    EXPECT_EQ(FindCell(kPinX)->name, "PinX");
    EXPECT_EQ(FindCell(kDrawingScale)->name, "DrawingScale");
    EXPECT_EQ(FindCell(kCharColor)->place, CellPlace::Character);
    EXPECT_EQ(FindCell(CellPlace::Sheet, "EndY")->address, kEndY);
    EXPECT_FALSE(FindCell(CellPlace::Sheet, "Color").has_value());  // a character cell
    EXPECT_FALSE(FindCell(CellAddress{1, 17, 3}).has_value());
    EXPECT_EQ(AddressName({1, 17, 3}), "SRC_1_17_3");
    EXPECT_EQ(ParseAddressName("SRC_242_0_12"), (CellAddress{242, 0, 12}));
    for (const char* bad :
         {"SRC_1_2", "SRC_1_2_3_4", "SRC_-1_2_3", "SRC_a_b_c", "Row_1", "SRC_1_2_"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseAddressName(bad).has_value());
    }
}

}  // namespace
