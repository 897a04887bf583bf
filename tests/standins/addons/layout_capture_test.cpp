// Capturing the last layout from a drawing open in Visio: the items and inventories that still
// carry their names are stored where they stand now, the rest keep their saved rows; the same
// whether every shape of a page is still there (names and cells read in one call each) or one
// is gone (each shape read on its own).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standins/addons/drawing/held_shapes.h"
#include "standins/addons/store/layout_store.h"
#include "tests/support/schema_db.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

struct Row {
    long equipmentId;
    long page;
    short shapeType;
    long shapeIndex;
};

CString RowsScript(const std::vector<Row>& rows) {
    CString script;
    for (const Row& r : rows) {
        CString line;
        line.Format(
            u"INSERT INTO VisEquipment (EquipmentID, VisPageNumber, ShapeType, ShapeIndex, "
            u"Shape_visXFormPinX, Shape_visXFormPinY, Shape_visXFormWidth, "
            u"Shape_visXFormHeight) VALUES (%d, %d, %d, %d, '0.25', '0.25', '0.25', "
            u"'0.25');\n",
            static_cast<int>(r.equipmentId), static_cast<int>(r.page),
            static_cast<int>(r.shapeType), static_cast<int>(r.shapeIndex));
        script += line;
    }
    return script;
}

class LayoutCaptureTest : public VisioModelTest {
protected:
    // The last diagram: on page 1 item 7 (moved by the user), inventory 8, a shape drawn for
    // item 9 and renamed since, and a stream's line; on page 2 inventory 11.
    CVisioDocument LastDiagram() {
        CVisioDocuments docs;
        EXPECT_EQ(S_OK, m_app.Documents(docs));
        CVisioDocument doc;
        EXPECT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        CVisioPages pages;
        EXPECT_EQ(S_OK, doc.Pages(pages));
        CVisioPage first, second;
        EXPECT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), first));
        EXPECT_EQ(S_OK, pages.Add(second));
        const auto draw = [](const CVisioPage& page, double x, const char16_t* name) {
            CVisioShape shape;
            EXPECT_EQ(S_OK, page.DrawRectangle(x, 1, x + 2, 2, shape));
            EXPECT_EQ(S_OK, shape.putName(CComBSTR(name)));
        };
        draw(first, 1, u"Equipment.7");
        draw(first, 4, u"Inventory.8");
        draw(first, 7, u"Equipment.99");
        CVisioShape line;
        EXPECT_EQ(S_OK, first.DrawLine(0, 0, 1, 0, line));
        EXPECT_EQ(S_OK, line.putName(CComBSTR(u"Stream.12")));
        draw(second, 3, u"Inventory.11");
        const VisioShapeCellAddress moved[] = {{1, 1, 1, 0}, {1, 1, 1, 1}};
        EXPECT_EQ(S_OK, first.SetFormulas(
                            moved, std::vector<CComBSTR>{CComBSTR(u"4.75"), CComBSTR(u"6 in")}));
        return doc;
    }
};

TEST_F(LayoutCaptureTest, NamedItemsAndInventoriesAreCapturedWhereTheyStand) {
    Start();
    const std::vector<Row> rows = {{7, 1, 5, 1},  {8, 1, 6, 2},  {9, 1, 5, 3},
                                   {12, 1, 1, 4}, {11, 2, 7, 1}, {13, 3, 5, 1}};
    struct Case {
        const char* what;
        std::vector<Row> more;
    };
    const Case cases[] = {
        {"every shape there", {}},
        {"a shape gone", {{10, 1, 5, 99}}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> all = rows;
        all.insert(all.end(), c.more.begin(), c.more.end());
        const std::filesystem::path file = m_dir / ("layout" + std::to_string(++run) + ".VDB");
        daderud_test::MakeSchemaDatabase(file, "layout", CString(), RowsScript(all));
        LayoutStore store(file, m_dir / "no template");
        const CVisioDocument last = LastDiagram();
        EXPECT_EQ(3, store.Capture(last));

        // Where a restore now puts each row's shape.
        PageCellsWrite ignored;
        const auto place = [&](long page, short type, long id) {
            CVisioShape held = ignored.Shape(1);
            const std::optional<SavedPlace> p = store.Restore(held, page, type, id);
            EXPECT_TRUE(p.has_value());
            return p ? std::vector<double>{p->pinX.value_or(-1), p->pinY.value_or(-1),
                                           p->width.value_or(-1), p->height.value_or(-1)}
                     : std::vector<double>();
        };
        EXPECT_EQ((std::vector<double>{4.75, 6, 2, 1}), place(1, 5, 7));
        EXPECT_EQ((std::vector<double>{5, 1.5, 2, 1}), place(1, 6, 8));
        EXPECT_EQ((std::vector<double>{4, 1.5, 2, 1}), place(2, 7, 11));
        // Renamed, a line, on a page that is not there, or gone: as saved.
        const std::vector<double> saved = {0.25, 0.25, 0.25, 0.25};
        EXPECT_EQ(saved, place(1, 5, 9));
        EXPECT_EQ(saved, place(1, 1, 12));
        EXPECT_EQ(saved, place(3, 5, 13));
        if (!c.more.empty()) {
            EXPECT_EQ(saved, place(1, 5, 10));
        }
    }
}

}  // namespace
