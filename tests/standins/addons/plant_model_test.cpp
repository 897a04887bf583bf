// The plant model read from a project file: streams with what they carry, unit procedures in
// plant order with their items, and each kind of bad row told by what it names.

#include <gtest/gtest.h>

#include "standins/addons/addon_support.h"
#include "standins/addons/model/plant_model.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"

namespace {

// Two steps, listed against plant order; two streams, two items.
const char16_t* kRows =
    u"INSERT INTO Project VALUES ('P', 'Site', '');"
    u"INSERT INTO Equipment VALUES (1, 'R-1', 'Reactor', 1000, 'L', 2, 'Steel', '');"
    u"INSERT INTO Equipment VALUES (2, 'V-1', 'Receiver', 500, 'L', 0, 'Steel', '');"
    u"INSERT INTO ProjectStep VALUES (20, 1, 'Proc', 2, 'Second');"
    u"INSERT INTO ProjectStep VALUES (10, 1, 'Proc', 1, 'First');"
    u"INSERT INTO Stream VALUES (5, 'Transfer', 2, 1, 2, 20, 'A', 100, 25, 1.5, 1, 2.5, 0);"
    u"INSERT INTO Stream VALUES (3, 'Steam', 3, 0, 1, 10, 'Steam', 50, 144, 4, 0, 1, 900);"
    u"INSERT INTO StreamComponent VALUES (5, 'Toluene', 'Liquid', 80, 0.87, 92);"
    u"INSERT INTO StreamComponent VALUES (3, 'Water', 'Vapour', 40, 2.2, 20000);"
    u"INSERT INTO StreamComponent VALUES (5, 'Product', 'Solid', 20, 0.1, 15);"
    u"INSERT INTO ProjectUnitProcedure VALUES (20, 7, 2, 'UP2', 'Receive');"
    u"INSERT INTO ProjectUnitProcedure VALUES (20, 6, 1, 'UP1', 'Transfer');"
    u"INSERT INTO ProjectUnitProcedure VALUES (10, 6, 1, 'UP1', 'Heat');"
    u"INSERT INTO UnitProcedureEquipment VALUES (20, 7, 2);"
    u"INSERT INTO UnitProcedureEquipment VALUES (20, 6, 1);"
    u"INSERT INTO UnitProcedureEquipment VALUES (10, 6, 1);"
    u"INSERT INTO UnitProcedureEquipment VALUES (20, 6, 2);";

TEST(PlantModel, StreamsCarryTheirComponentsAndStepsTheirUnitProcedures) {
    daderud_test::TempDir dir;
    const auto file = dir / "P.prj";
    daderud_test::MakeSchemaDatabase(file, "project", CString(), kRows);
    const PlantModel m = ReadPlantModel(file);
    ASSERT_EQ(2u, m.streams.size());
    const PlantStream& transfer = *m.FindStream(5);
    EXPECT_EQ(25, transfer.temperature);
    EXPECT_EQ(1.5, transfer.pressure);
    EXPECT_EQ(1, transfer.startTime);
    EXPECT_EQ(2.5, transfer.endTime);
    ASSERT_EQ(2u, transfer.components.size());
    EXPECT_EQ("Toluene", transfer.components[0].name);
    EXPECT_EQ(Phase::Liquid, transfer.components[0].phase);
    EXPECT_EQ(92, transfer.components[0].volume);
    EXPECT_EQ(Phase::Solid, transfer.components[1].phase);
    EXPECT_EQ(900, m.FindStream(3)->heatDuty);
    EXPECT_EQ(Phase::Vapour, m.FindStream(3)->components.at(0).phase);
    // Unit procedures by step in plant order, then by their order; items as listed.
    ASSERT_EQ(3u, m.unitProcedures.size());
    EXPECT_EQ(10, m.unitProcedures[0].step);
    EXPECT_EQ("UP1", m.unitProcedures[1].label);
    EXPECT_EQ("Transfer", m.unitProcedures[1].name);
    EXPECT_EQ((std::vector<long>{1, 2}), m.unitProcedures[1].equipment);
    EXPECT_EQ((std::vector<long>{2}), m.unitProcedures[2].equipment);
}

TEST(PlantModel, RowsThatNameWhatIsNotThereAreTold) {
    const struct {
        const char16_t* extra;
        const char* says;
    } cases[] = {
        {u"INSERT INTO StreamComponent VALUES (9, 'Water', 'Liquid', 1, 1, 1);",
         "the component Water belongs to stream 9, which the project does not hold"},
        {u"INSERT INTO StreamComponent VALUES (5, 'Water', 'Plasma', 1, 1, 1);",
         "the component Water of stream 5 is in no known phase (\"Plasma\")"},
        {u"INSERT INTO StreamComponent VALUES (5, 'Water', 'liquid', 1, 1, 1);",
         "no known phase (\"liquid\")"},
        {u"INSERT INTO ProjectUnitProcedure VALUES (99, 1, 1, 'UP1', 'X');",
         "the unit procedure 1 belongs to step 99, which the project does not hold"},
        {u"INSERT INTO UnitProcedureEquipment VALUES (10, 8, 1);",
         "an item of unit procedure 8 of step 10 is listed, but the project holds no such unit "
         "procedure"},
        {u"INSERT INTO UnitProcedureEquipment VALUES (10, 6, 42);",
         "unit procedure UP1 of step 10 runs in equipment 42, which the project does not hold"},
        {u"DROP TABLE StreamComponent;", "cannot read the table StreamComponent of "},
        {u"DROP TABLE UnitProcedureEquipment;", "cannot read the table UnitProcedureEquipment"},
    };
    for (const auto& c : cases) {
        daderud_test::TempDir dir;
        const auto file = dir / "P.prj";
        daderud_test::MakeSchemaDatabase(file, "project", CString(), CString(kRows) + c.extra);
        try {
            ReadPlantModel(file);
            ADD_FAILURE() << "read: " << c.says;
        } catch (const AddonError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.says)) << e.what();
        }
    }
}

}  // namespace
