// Storing the cells of a shape or a page into a VisEquipment record and restoring them, over the
// Visio stand-in's shapes served in the test's own process.

#include "src/layout/shape_serializer.h"

#include <gtest/gtest.h>

#include "src/layout/dao_vis_equipment.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/visio/visio_wrappers.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using Field = CString CDaoVisEquipment::*;

struct CellField {
    short row;
    short column;
    Field field;
    const char* name;
};

// Which cell of a shape each text column stands for.
const CellField kShapeCells[] = {
    {1, 0, &CDaoVisEquipment::m_Shape_visXFormPinX, "Shape_visXFormPinX"},
    {1, 1, &CDaoVisEquipment::m_Shape_visXFormPinY, "Shape_visXFormPinY"},
    {1, 2, &CDaoVisEquipment::m_Shape_visXFormWidth, "Shape_visXFormWidth"},
    {1, 3, &CDaoVisEquipment::m_Shape_visXFormHeight, "Shape_visXFormHeight"},
    {12, 0, &CDaoVisEquipment::m_Text_visXFormPinX, "Text_visXFormPinX"},
    {12, 1, &CDaoVisEquipment::m_Text_visXFormPinY, "Text_visXFormPinY"},
    {2, 0, &CDaoVisEquipment::m_Line_visLineWeight, "Line_visLineWeight"},
    {2, 1, &CDaoVisEquipment::m_Line_visLineColor, "Line_visLineColor"},
    {3, 1, &CDaoVisEquipment::m_Fill_visFillBkgnd, "Fill_visFillBkgnd"},
    {3, 2, &CDaoVisEquipment::m_Fill_visFillPattern, "Fill_visFillPattern"},
    {3, 0, &CDaoVisEquipment::m_Fill_visFillForegnd, "Fill_visFillForegnd"},
};

// Which cell of a page's own sheet each text column carries.
const CellField kPageCells[] = {
    {10, 0, &CDaoVisEquipment::m_Fill_visFillBkgnd, "page width"},
    {10, 1, &CDaoVisEquipment::m_Fill_visFillForegnd, "page height"},
    {10, 4, &CDaoVisEquipment::m_Fill_visFillPattern, "page scale"},
    {10, 5, &CDaoVisEquipment::m_Line_visLineColor, "drawing scale"},
};

const Field kAllTextFields[] = {
    &CDaoVisEquipment::m_Fill_visFillBkgnd,   &CDaoVisEquipment::m_Fill_visFillForegnd,
    &CDaoVisEquipment::m_Fill_visFillPattern, &CDaoVisEquipment::m_Line_visLineColor,
    &CDaoVisEquipment::m_Line_visLineWeight,  &CDaoVisEquipment::m_Shape_visXFormHeight,
    &CDaoVisEquipment::m_Shape_visXFormPinX,  &CDaoVisEquipment::m_Shape_visXFormPinY,
    &CDaoVisEquipment::m_Shape_visXFormWidth, &CDaoVisEquipment::m_Text_visXFormPinX,
    &CDaoVisEquipment::m_Text_visXFormPinY,
};

CString Formula(const CVisioShape& shape, short row, short column) {
    CVisioCell cell;
    EXPECT_EQ(S_OK, shape.CellsSRC(1, row, column, cell));
    CComBSTR formula;
    EXPECT_EQ(S_OK, cell.getFormula(formula));
    return CString(formula.view());
}

void SetFormula(const CVisioShape& shape, short row, short column, const CString& formula) {
    CVisioCell cell;
    ASSERT_EQ(S_OK, shape.CellsSRC(1, row, column, cell));
    ASSERT_EQ(S_OK, cell.putFormula(CComBSTR(formula.view())));
}

// A record whose fields all hold texts no cell holds.
void FillRecord(CDaoVisEquipment& record) {
    for (Field f : kAllTextFields) {
        record.*f = u"untouched";
    }
    record.m_EquipmentID = 17;
    record.m_VisPageNumber = 3;
    record.m_ShapeType = 4;
    record.m_ShapeIndex = 9;
}

void ExpectOtherFieldsUntouched(const CDaoVisEquipment& record) {
    EXPECT_EQ(17, record.m_EquipmentID);
    EXPECT_EQ(3, record.m_VisPageNumber);
    EXPECT_EQ(4, record.m_ShapeType);
    EXPECT_EQ(9, record.m_ShapeIndex);
}

class ShapeSerializerTest : public daderud_test::VisioModelTest {
protected:
    void SetUp() override {
        CVisioDocuments docs;
        ASSERT_EQ(S_OK, Start().Documents(docs));
        CVisioDocument doc;
        ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        CVisioPages pages;
        ASSERT_EQ(S_OK, doc.Pages(pages));
        ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), m_page));
        ASSERT_EQ(S_OK, m_page.DrawRectangle(1, 1, 3, 2, m_first));
        ASSERT_EQ(S_OK, m_page.DrawRectangle(5, 5, 6, 9, m_second));
    }
    void TearDown() override {
        m_first.Release();
        m_second.Release();
        m_page.Release();
    }

    CVisioPage m_page;
    CVisioShape m_first;
    CVisioShape m_second;
};

TEST_F(ShapeSerializerTest, StoringAShapePutsEachCellIntoItsColumn) {
    // Every cell gets a formula of its own, so a column read from the wrong cell shows.
    for (const CellField& c : kShapeCells) {
        CString formula;
        formula.Format(u"%d.%d in*%s", c.row, c.column, CString::FromUtf8(c.name));
        SetFormula(m_first, c.row, c.column, formula);
    }
    CDaoVisEquipment record;
    FillRecord(record);
    CEquipSerialSave store;
    SerializeShape(m_first, record, store);
    for (const CellField& c : kShapeCells) {
        EXPECT_EQ(Formula(m_first, c.row, c.column), record.*c.field) << c.name;
    }
    ExpectOtherFieldsUntouched(record);
}

// Storing one shape and restoring the record into another gives the second the first's eleven
// formulas; its other cells keep theirs.
TEST_F(ShapeSerializerTest, ARestoredShapeTakesTheStoredFormulas) {
    SetFormula(m_first, 2, 1, u"RGB(12,34,56)");
    SetFormula(m_first, 3, 2, u"=Sheet.1!FillPattern");
    SetFormula(m_first, 12, 0, u"Width*0.5");
    const CString untouchedAngle = Formula(m_second, 1, 6);
    CDaoVisEquipment record;
    CEquipSerialSave store;
    SerializeShape(m_first, record, store);
    CEquipSerialLoad restore;
    SerializeShape(m_second, record, restore);
    for (const CellField& c : kShapeCells) {
        EXPECT_EQ(Formula(m_first, c.row, c.column), Formula(m_second, c.row, c.column)) << c.name;
    }
    EXPECT_EQ(untouchedAngle, Formula(m_second, 1, 6));
    EXPECT_EQ(CString(u"RGB(12,34,56)"), Formula(m_second, 2, 1));

    // Stored again from the restored shape, the record is the same.
    CDaoVisEquipment again;
    SerializeShape(m_second, again, store);
    for (Field f : kAllTextFields) {
        EXPECT_EQ(record.*f, again.*f);
    }
}

TEST_F(ShapeSerializerTest, AnEmptyWrapperStoresEmptyTextsAndRestoresNothing) {
    CVisioShape none;
    CDaoVisEquipment record;
    FillRecord(record);
    CEquipSerialSave store;
    SerializeShape(none, record, store);
    for (Field f : kAllTextFields) {
        EXPECT_TRUE((record.*f).IsEmpty());
    }
    ExpectOtherFieldsUntouched(record);

    FillRecord(record);
    CEquipSerialLoad restore;
    SerializeShape(none, record, restore);
    SerializePage(none, record, restore);
    EXPECT_EQ(CString(u"untouched"), record.m_Fill_visFillBkgnd);

    // Those empty texts restored into a real shape empty its eleven formulas.
    CDaoVisEquipment empty;
    SerializeShape(none, empty, store);
    SerializeShape(m_first, empty, restore);
    for (const CellField& c : kShapeCells) {
        EXPECT_TRUE(Formula(m_first, c.row, c.column).IsEmpty()) << c.name;
    }
}

TEST_F(ShapeSerializerTest, APageRecordCarriesItsSizeAndScalesInTheFirstColumns) {
    CVisioShape sheet;
    ASSERT_EQ(S_OK, m_page.PageSheet(sheet));
    const CString formulas[] = {u"8.5 in", u"11 in", u"2 in", u"1 in*3"};
    for (std::size_t i = 0; i < std::size(kPageCells); ++i) {
        SetFormula(sheet, kPageCells[i].row, kPageCells[i].column, formulas[i]);
    }
    CDaoVisEquipment record;
    FillRecord(record);
    CEquipSerialSave store;
    SerializePage(sheet, record, store);
    for (std::size_t i = 0; i < std::size(kPageCells); ++i) {
        EXPECT_EQ(formulas[i], record.*kPageCells[i].field) << kPageCells[i].name;
    }
    // The columns a page does not use are left alone.
    EXPECT_EQ(CString(u"untouched"), record.m_Line_visLineWeight);
    EXPECT_EQ(CString(u"untouched"), record.m_Shape_visXFormPinX);
    EXPECT_EQ(CString(u"untouched"), record.m_Text_visXFormPinY);
    ExpectOtherFieldsUntouched(record);

    // Restored into the page's sheet after it changed, the page gets its size back.
    SetFormula(sheet, 10, 0, u"1 in");
    SetFormula(sheet, 10, 5, u"5 in");
    CEquipSerialLoad restore;
    SerializePage(sheet, record, restore);
    for (std::size_t i = 0; i < std::size(kPageCells); ++i) {
        EXPECT_EQ(formulas[i], Formula(sheet, kPageCells[i].row, kPageCells[i].column));
    }
}

}  // namespace
