// Held shapes against live ones: the component's serializers store from a shape whose cells one
// bulk call read what they store from the live shape, and restore into a shape whose cells one
// bulk call writes what they restore into the live shape, also when Visio refuses the bulk
// write.

#include "standins/addons/drawing/held_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/layout/dao_vis_equipment.h"
#include "src/layout/shape_serializer.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "standins/addons/store/layout_store.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

using Field = CString CDaoVisEquipment::*;
const Field kTextFields[] = {
    &CDaoVisEquipment::m_Fill_visFillBkgnd,   &CDaoVisEquipment::m_Fill_visFillForegnd,
    &CDaoVisEquipment::m_Fill_visFillPattern, &CDaoVisEquipment::m_Line_visLineColor,
    &CDaoVisEquipment::m_Line_visLineWeight,  &CDaoVisEquipment::m_Shape_visXFormHeight,
    &CDaoVisEquipment::m_Shape_visXFormPinX,  &CDaoVisEquipment::m_Shape_visXFormPinY,
    &CDaoVisEquipment::m_Shape_visXFormWidth, &CDaoVisEquipment::m_Text_visXFormPinX,
    &CDaoVisEquipment::m_Text_visXFormPinY,
};

std::vector<std::u16string> TextsOf(const CDaoVisEquipment& record) {
    std::vector<std::u16string> texts;
    for (Field f : kTextFields) {
        texts.push_back((record.*f).str());
    }
    return texts;
}

// Gives a record texts that differ from each other and from what any cell holds.
void Fill(CDaoVisEquipment& record) {
    int n = 0;
    for (Field f : kTextFields) {
        record.*f = CString::FromUtf8(std::to_string(++n) + ".5 in");
    }
}

class HeldShapesTest : public VisioModelTest {
protected:
    // A page with a box (1), a line (2) whose cells are not all defaults, and a second box (3).
    CVisioPage Page() {
        CVisioPage page = NewDrawingPage();
        CVisioShape shape;
        EXPECT_EQ(S_OK, page.DrawRectangle(1, 1, 3, 2.5, shape));
        EXPECT_EQ(S_OK, page.DrawLine(0, 0, 4, 1, shape));
        EXPECT_EQ(S_OK, page.DrawRectangle(5, 5, 6, 6, shape));
        const VisioShapeCellAddress cells[] = {
            {1, 1, 3, 1}, {1, 1, 2, 1}, {1, 1, 12, 1}, {2, 1, 2, 0}, {0, 1, 10, 4}};
        const std::vector<CComBSTR> formulas = {CComBSTR(u"RGB(1,2,3)"), CComBSTR(u"4"),
                                                CComBSTR(u"Height*-0.25"), CComBSTR(u"2 pt"),
                                                CComBSTR(u"0.5 in")};
        EXPECT_EQ(S_OK, page.SetFormulas(cells, formulas));
        return page;
    }
    static CVisioShape Live(const CVisioPage& page, short id) {
        CVisioShape shape;
        if (id == 0) {
            EXPECT_EQ(S_OK, page.PageSheet(shape));
        } else {
            CVisioShapes shapes;
            EXPECT_EQ(S_OK, page.Shapes(shapes));
            EXPECT_EQ(S_OK, shapes.ItemFromID(id, shape));
        }
        return shape;
    }
    const drawing::DrawingPage& DrawnPage(std::size_t document) const {
        return m_server->documents().at(document)->drawing.pages.at(0);
    }
};

TEST_F(HeldShapesTest, StoringFromHeldCellsStoresWhatTheLiveShapeHolds) {
    Start();
    const CVisioPage page = Page();
    PageCellsRead read;
    read.Add(0, PageSheetCells());
    read.Add(1, LayoutCells());
    read.Add(2, LayoutCells());
    ASSERT_EQ(S_OK, read.Read(page));
    CEquipSerialSave save;
    for (short id : {1, 2}) {
        CDaoVisEquipment fromLive, fromHeld;
        CVisioShape live = Live(page, id);
        CVisioShape held = read.Shape(id);
        SerializeShape(live, fromLive, save);
        SerializeShape(held, fromHeld, save);
        EXPECT_EQ(TextsOf(fromLive), TextsOf(fromHeld)) << "shape " << id;
    }
    CDaoVisEquipment fromLive, fromHeld;
    Fill(fromLive);
    Fill(fromHeld);
    CVisioShape liveSheet = Live(page, 0);
    CVisioShape heldSheet = read.Shape(0);
    SerializePage(liveSheet, fromLive, save);
    SerializePage(heldSheet, fromHeld, save);
    EXPECT_EQ(TextsOf(fromLive), TextsOf(fromHeld));
    EXPECT_EQ(u"0.5 in", fromHeld.m_Fill_visFillPattern.str());

    // A shape whose cells were not read stores as a shape without those cells: empty texts.
    CDaoVisEquipment none;
    Fill(none);
    CVisioShape unread = read.Shape(3);
    SerializeShape(unread, none, save);
    EXPECT_EQ(std::vector<std::u16string>(11), TextsOf(none));

    // A read naming a shape the page lacks reads nothing.
    PageCellsRead missing;
    missing.Add(1, LayoutCells());
    missing.Add(9, LayoutCells());
    EXPECT_EQ(E_INVALIDARG, missing.Read(page));
    CDaoVisEquipment after;
    Fill(after);
    CVisioShape nothing = missing.Shape(1);
    SerializeShape(nothing, after, save);
    EXPECT_EQ(std::vector<std::u16string>(11), TextsOf(after));
}

// Restoring a record into the page's shapes, once into the live shapes and once through held
// shapes written in one call, leaves the two pages alike: for a box and a line, whose cells
// are all there, and for the page's sheet, which has none of a shape's cells, so that Visio
// refuses the bulk write and each cell is tried alone.
TEST_F(HeldShapesTest, RestoringThroughHeldShapesWritesWhatRestoringIntoTheLiveShapeWrites) {
    Start();
    struct Case {
        const char* what;
        std::vector<short> shapes;
        bool page;     // the page's own cells too
        bool oneCall;  // whether the one bulk write takes it
    };
    const Case cases[] = {
        {"a box and a line", {1, 2}, false, true},
        {"the page's sheet", {}, true, true},
        {"a shape's cells into the page's sheet", {0, 3}, false, false},
    };
    Page();  // as every page is before a restore
    std::size_t document = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CVisioPage live = Page();
        const CVisioPage bulk = Page();
        CEquipSerialLoad load;
        PageCellsWrite written;
        for (short id : c.shapes) {
            CDaoVisEquipment a, b;
            Fill(a);
            Fill(b);
            CVisioShape liveShape = Live(live, id);
            CVisioShape held = written.Shape(id);
            SerializeShape(liveShape, a, load);
            SerializeShape(held, b, load);
        }
        if (c.page) {
            CDaoVisEquipment a, b;
            Fill(a);
            Fill(b);
            CVisioShape liveSheet = Live(live, 0);
            CVisioShape held = written.Shape(0);
            SerializePage(liveSheet, a, load);
            SerializePage(held, b, load);
        }
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(c.oneCall, written.Write(bulk));
        EXPECT_TRUE(written.empty());
        EXPECT_TRUE(DrawnPage(document) == DrawnPage(document + 1));
        EXPECT_FALSE(DrawnPage(document) == DrawnPage(0)) << "nothing was restored";
        document += 2;
    }
}

}  // namespace
