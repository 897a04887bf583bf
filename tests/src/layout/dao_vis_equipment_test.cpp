// CDaoVisEquipment: its fifteen bound columns in order, and OpenOn's answers.

#include "src/layout/dao_vis_equipment.h"

#include <gtest/gtest.h>

#include "platform/afx/settings.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace {

// A row with a different value in each column, so that a member bound to the wrong column
// shows.
const char16_t* const kRow =
    u"INSERT INTO [VisEquipment] VALUES (2147483647, 'bkgnd', 'foregnd', 'pattern', 'lcolor', "
    u"'lweight', 'height', 'pinx', 'piny', 'width', 'tpinx', 'tpiny', -7, -32768, 123456);";

CString RowWithShapeType(int shapeType) {
    CString text;
    text.Format(u"INSERT INTO [VisEquipment] ([EquipmentID], [ShapeType]) VALUES (%d, %d);",
                shapeType, shapeType);
    return text;
}

class CDaoVisEquipmentTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
    }

    CString MakeLayout(const CString& fill) {
        return daderud_test::MakeSchemaDatabase(m_file, "layout", CString(), fill);
    }

    daderud_test::TempDir m_dir;
    daderud_test::TestUi m_ui;
    ScopedSetting m_noWait{"DADERUD_DAO_LOCK_TIMEOUT_MS", "0"};
    std::filesystem::path m_file = m_dir / "Plant.VDB";
};

TEST_F(CDaoVisEquipmentTest, CarriesItsRunTimeClassAndStartsEmpty) {
    CDaoVisEquipment set;
    EXPECT_STREQ("CDaoVisEquipment", set.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(set.IsKindOf(RUNTIME_CLASS(CDaoRecordset)));
    EXPECT_EQ(15, set.m_nFields);
    EXPECT_EQ(dbOpenDynaset, set.m_nDefaultType);
    EXPECT_EQ(CString(u"[VisEquipment]"), set.GetDefaultSQL());
    EXPECT_EQ(CString(u"I:\\ZEVador\\databases\\VisioSave.mdb"), set.GetDefaultDBName());
    EXPECT_EQ(0, set.m_EquipmentID);
    EXPECT_TRUE(set.m_Fill_visFillBkgnd.IsEmpty());
    EXPECT_TRUE(set.m_Text_visXFormPinY.IsEmpty());
    EXPECT_EQ(0, set.m_ShapeType);
    EXPECT_EQ(0, set.m_ShapeIndex);
}

TEST_F(CDaoVisEquipmentTest, ReadsEveryColumnIntoItsMember) {
    const CString name = MakeLayout(kRow);
    CDaoDatabase db;
    db.Open(name);
    CDaoVisEquipment set;
    ASSERT_TRUE(set.OpenOn(&db));
    EXPECT_EQ(2147483647L, set.m_EquipmentID);
    EXPECT_EQ(CString(u"bkgnd"), set.m_Fill_visFillBkgnd);
    EXPECT_EQ(CString(u"foregnd"), set.m_Fill_visFillForegnd);
    EXPECT_EQ(CString(u"pattern"), set.m_Fill_visFillPattern);
    EXPECT_EQ(CString(u"lcolor"), set.m_Line_visLineColor);
    EXPECT_EQ(CString(u"lweight"), set.m_Line_visLineWeight);
    EXPECT_EQ(CString(u"height"), set.m_Shape_visXFormHeight);
    EXPECT_EQ(CString(u"pinx"), set.m_Shape_visXFormPinX);
    EXPECT_EQ(CString(u"piny"), set.m_Shape_visXFormPinY);
    EXPECT_EQ(CString(u"width"), set.m_Shape_visXFormWidth);
    EXPECT_EQ(CString(u"tpinx"), set.m_Text_visXFormPinX);
    EXPECT_EQ(CString(u"tpiny"), set.m_Text_visXFormPinY);
    EXPECT_EQ(-7L, set.m_VisPageNumber);
    EXPECT_EQ(-32768, set.m_ShapeType);
    EXPECT_EQ(123456L, set.m_ShapeIndex);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

// ShapeType is a 16-bit field: a value outside that range is a database error, and one met
// while moving reaches the caller (OpenOn keeps only its own open silent).
TEST_F(CDaoVisEquipmentTest, AnErrorWhileMovingReachesTheCaller) {
    const CString name = MakeLayout(RowWithShapeType(2) + RowWithShapeType(40000));
    CDaoDatabase db;
    db.Open(name);
    CDaoVisEquipment set;
    ASSERT_TRUE(set.OpenOn(&db));
    EXPECT_EQ(2, set.m_ShapeType);
    try {
        set.MoveNext();
        ADD_FAILURE() << "no CDaoException";
    } catch (CDaoException& e) {
        EXPECT_EQ(DAO_ERR_NUMERIC_OVERFLOW, e.m_pErrorInfo->m_lErrorCode);
    }
}

TEST_F(CDaoVisEquipmentTest, FailuresAnswerFalseWithoutAMessage) {
    // A layout database whose VisEquipment table is missing.
    {
        CDaoDatabase db;
        db.Create(CString::FromUtf8((m_dir / "NoEquipment.VDB").string()));
        db.ExecuteScript(u"CREATE TABLE [VisOptions] ([Property] TEXT, [Value] TEXT);");
        db.Close();
    }
    CDaoDatabase missing;
    missing.Open(CString::FromUtf8((m_dir / "NoEquipment.VDB").string()));
    CDaoVisEquipment set;
    EXPECT_FALSE(set.OpenOn(&missing));
    EXPECT_FALSE(set.IsOpen());
    // A database object that was never opened, and none at all: the set is not touched.
    CDaoDatabase never;
    CDaoVisEquipment untouched;
    EXPECT_FALSE(untouched.OpenOn(&never));
    EXPECT_FALSE(untouched.OpenOn(nullptr));
    EXPECT_EQ(nullptr, untouched.m_pDatabase);
    EXPECT_FALSE(untouched.IsOpen());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(CDaoVisEquipmentTest, ASecondOpenOnTheSameDatabaseRequeries) {
    const CString name = MakeLayout(RowWithShapeType(1));
    CDaoDatabase db;
    db.Open(name);
    CDaoVisEquipment set;
    ASSERT_TRUE(set.OpenOn(&db));
    set.MoveNext();
    ASSERT_TRUE(set.IsEOF());
    // Another user saves a shape while the set stands at its end (holding no lock).
    daderud_test::RunScript(m_file, RowWithShapeType(7));
    ASSERT_TRUE(set.OpenOn(&db));
    EXPECT_EQ(1, set.m_ShapeType);
    set.MoveNext();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(7, set.m_ShapeType);
}

}  // namespace
