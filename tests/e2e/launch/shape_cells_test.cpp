// Shape cells stored into a VisEquipment record and restored into another shape, with the
// shapes in a Visio stand-in of its own process.

#include <gtest/gtest.h>

#include "src/layout/dao_vis_equipment.h"
#include "src/layout/shape_serializer.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/visio/visio_wrappers.h"
#include "tests/e2e/launch/launch_fixture.h"

namespace launch_test {
namespace {

CString Formula(const CVisioShape& shape, short row, short column) {
    CVisioCell cell;
    EXPECT_EQ(S_OK, shape.CellsSRC(1, row, column, cell));
    CComBSTR formula;
    EXPECT_EQ(S_OK, cell.getFormula(formula));
    return CString(formula.view());
}

TEST(ShapeCells, AShapeStoredInOneRecordIsRestoredIntoAnotherShape) {
    LaunchMachine m;
    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    CVisioDocuments docs;
    ASSERT_EQ(S_OK, app.Documents(docs));
    CVisioDocument doc;
    ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
    CVisioPages pages;
    ASSERT_EQ(S_OK, doc.Pages(pages));
    CVisioPage page;
    ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
    CVisioShape first;
    CVisioShape second;
    ASSERT_EQ(S_OK, page.DrawRectangle(1, 1, 3, 2, first));
    ASSERT_EQ(S_OK, page.DrawRectangle(4, 4, 9, 9, second));
    CVisioCell color;
    ASSERT_EQ(S_OK, first.CellsSRC(1, 2, 1, color));
    ASSERT_EQ(S_OK, color.putFormula(CComBSTR(u"RGB(1,2,3)")));

    CDaoVisEquipment record;
    CEquipSerialSave store;
    SerializeShape(first, record, store);
    EXPECT_EQ(CString(u"RGB(1,2,3)"), record.m_Line_visLineColor);
    EXPECT_EQ(Formula(first, 1, 2), record.m_Shape_visXFormWidth);
    CEquipSerialLoad restore;
    SerializeShape(second, record, restore);
    const short cells[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {12, 0}, {12, 1},
                              {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto& [row, column] : cells) {
        EXPECT_EQ(Formula(first, row, column), Formula(second, row, column))
            << row << "," << column;
    }

    CVisioShape sheet;
    ASSERT_EQ(S_OK, page.PageSheet(sheet));
    SerializePage(sheet, record, store);
    EXPECT_EQ(Formula(sheet, 10, 0), record.m_Fill_visFillBkgnd);
    EXPECT_EQ(Formula(sheet, 10, 5), record.m_Line_visLineColor);
}

}  // namespace
}  // namespace launch_test
