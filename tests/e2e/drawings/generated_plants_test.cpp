// Plants larger than the demo's, made to order: about 100 and 300 items with two streams each,
// on pages as the demo's preferences make them, and about 90 items on a single page. Each is
// planned and drawn by the equipment add-on's code into a Visio stand-in served in this
// process, saved as a file, and judged from that file by the drawing checker: no defect on any
// page, and no more line crossings than dot's own layout of the same graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win/path_map.h"
#include "src/options/equip_serial_load.h"
#include "standins/addons/drawing/equipment_drawing.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/daderud/demo_databases.h"
#include "tests/drawing_check/dot_baseline.h"
#include "tests/support/visio_model_fixture.h"

namespace {

// A plant of about `items` items in steps of five, one process, each item with two streams:
// one on to an item of the next step and one of another kind (a charge from inventory into the
// first step, a product out of the last, a utility, or a transfer within its step), each
// stream carrying two components. The same plant every time.
PlantModel GeneratedPlant(int items) {
    PlantModel model;
    model.projectName = "Generated plant of " + std::to_string(items);
    const int perStep = 5;
    const int steps = (items + perStep - 1) / perStep;
    const char* classes[] = {"Reactor", "Receiver", "Filter", "Condenser", "Dryer", "Pump"};
    for (int i = 1; i <= steps * perStep; ++i) {
        PlantEquipment e;
        e.id = i;
        e.name = std::string(1, "RTFEDP"[i % 6]) + "-" + std::to_string(100 + i);
        e.equipmentClass = classes[i % 6];
        e.capacity = 250.0 * (1 + i % 16);
        e.capacityUnit = "L";
        e.area = i % 6 == 3 ? 4.5 : 0;
        e.material = i % 2 == 0 ? "Stainless steel 316L" : "Hastelloy C-22";
        model.equipment.push_back(e);
    }
    for (int s = 1; s <= steps; ++s) {
        model.steps.push_back(PlantStep{s, 1, "Generated process", s, "Step " + std::to_string(s)});
    }
    unsigned seed = 20270102;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<long>((seed >> 8) % static_cast<unsigned>(n));
    };
    long id = 0;
    const auto stream = [&](int kind, long from, long to, long step, const std::string& name) {
        PlantStream s;
        s.id = ++id;
        s.name = name;
        s.kind = kind;
        s.source = from;
        s.destination = to;
        s.step = step;
        s.material = kind == 3 ? "Steam" : "Reaction mass";
        s.flowRate = 100.0 + static_cast<double>(id);
        s.temperature = 20.0 + static_cast<double>(id % 60);
        s.pressure = 1.0;
        s.startTime = 0.5 * static_cast<double>(id % 8);
        s.endTime = s.startTime + 1.5;
        s.heatDuty = kind == 3 ? 120.0 : 0;
        s.components = {{"Water", Phase::Liquid, 120.0 + static_cast<double>(id), 6.7, 120.0},
                        {"Toluene", Phase::Liquid, 40.0, 0.43, 46.0}};
        model.streams.push_back(s);
    };
    for (int s = 1; s <= steps; ++s) {
        for (int k = 0; k < perStep; ++k) {
            const long item = (s - 1) * perStep + 1 + k;
            if (s < steps) {
                stream(2, item, s * perStep + 1 + next(perStep), s, "Transfer");
            } else {
                stream(1, item, 0, s, "Product");
            }
            if (s == 1) {
                stream(0, 0, item, s, "Charge");
            } else if (k % 3 == 0) {
                stream(3, 0, item, s, "Heating");
            } else {
                const long other = (s - 1) * perStep + 1 + (k + 1 + next(perStep - 1)) % perStep;
                stream(2, item, other, s, "Recycle");
            }
        }
    }
    return model;
}

// The demo's preferences, read as the add-on reads them.
COptions DemoOptions() {
    StringHash map;
    for (const auto& [key, value] : demo::DemoOptionRows()) {
        map.GetOrInsert(CString::FromUtf8(key)) = CString::FromUtf8(value);
    }
    COptions options;
    CEquipSerialLoad load;
    options.Exchange(map, load);
    return options;
}

class GeneratedPlantsTest : public daderud_test::VisioModelTest {
protected:
    // Draws the plant as the add-on does, saves it and judges the file.
    void ExpectHandedOnAsDrawn(const PlantModel& model, const COptions& options,
                               std::size_t pages) {
        Start();
        CVisioDocuments documents;
        ASSERT_EQ(S_OK, m_app.Documents(documents));
        CVisioDocument document;
        ASSERT_EQ(S_OK, documents.Add(CComBSTR(u""), document));
        EquipmentPlan plan = PlanEquipmentDiagram(model, options);
        ASSERT_EQ(pages, plan.pages.size());
        DrawEquipmentDiagram(document, plan, model, options, nullptr);
        const std::filesystem::path file = Folder("drawings") / "Generated_Equipment_Diagram.vsd";
        ASSERT_EQ(S_OK, document.SaveAs(CComBSTR(WindowsPathOf(file).str())));
        ASSERT_EQ(S_OK, document.Close());

        std::string problems;
        std::string why;
        ASSERT_TRUE(drawing_check::HandOnProblems(file.string(), "dot", Folder("dot").string(),
                                                  problems, why))
            << why;
        EXPECT_TRUE(problems.empty()) << problems;
    }
};

TEST_F(GeneratedPlantsTest, AHundredItemsOnPagesOfSevenSteps) {
    const PlantModel model = GeneratedPlant(100);
    EXPECT_EQ(200u, model.streams.size());
    ExpectHandedOnAsDrawn(model, DemoOptions(), 3);
}

TEST_F(GeneratedPlantsTest, ThreeHundredItemsOnPagesOfSevenSteps) {
    const PlantModel model = GeneratedPlant(300);
    EXPECT_EQ(600u, model.streams.size());
    ExpectHandedOnAsDrawn(model, DemoOptions(), 9);
}

TEST_F(GeneratedPlantsTest, NinetyItemsOnOnePage) {
    COptions options = DemoOptions();
    options.m_sep_bystep = false;
    ExpectHandedOnAsDrawn(GeneratedPlant(90), options, 1);
}

}  // namespace
