// The equipment diagram's plan: which pages, which boxes and lines each shows, how streams are
// combined, where inventories stand, and how the preferences change it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "standins/addons/layout/equipment_plan.h"

namespace {

// A small plant: two processes, the first of three steps; a reactor, a condenser, a receiver,
// a tank that no stream joins, and streams of every kind.
PlantModel SmallPlant() {
    PlantModel m;
    m.projectName = "Small";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", "Glass"},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", ""},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", ""},
                   {4, "T-9", "Storage tank", 9000, "L", 0, "Steel", ""}};
    m.steps = {{10, 1, "First", 1, "Charge"},
               {11, 1, "First", 2, "React"},
               {12, 1, "First", 3, "Distil"},
               {20, 2, "Second", 1, "Empty"}};
    m.streams = {{1, "Feed", 0, 0, 1, 10, "A", 100},      {2, "Steam", 3, 0, 1, 11, "Steam", 50},
                 {3, "Vapour", 2, 1, 2, 12, "A", 80},     {4, "Vapour again", 2, 1, 2, 12, "A", 20},
                 {5, "Condensate", 2, 2, 3, 12, "A", 80}, {6, "Product", 1, 3, 0, 12, "A", 70},
                 {7, "Return", 2, 3, 1, 20, "A", 10}};
    return m;
}

const PlanBox* BoxOf(const PlanPage& page, BoxKind kind, long id) {
    for (const PlanBox& b : page.boxes) {
        if (b.kind == kind && b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

TEST(EquipmentPlan, PagesFollowTheStepsOfEachProcess) {
    const struct {
        bool byStep;
        int maxSteps;
        std::vector<std::string> names;
    } cases[] = {
        {true, 7, {"First", "Second"}},
        {true, 2, {"First (Charge to React)", "First (Distil)", "Second"}},
        {true, 1, {"First (Charge)", "First (React)", "First (Distil)", "Second"}},
        {false, 1, {"Small"}},
    };
    for (const auto& c : cases) {
        COptions o;
        o.m_sep_bystep = c.byStep;
        o.m_max_steps = c.maxSteps;
        const EquipmentPlan plan = PlanEquipmentDiagram(SmallPlant(), o);
        std::vector<std::string> names;
        for (const PlanPage& p : plan.pages) {
            names.push_back(p.name);
        }
        EXPECT_EQ(c.names, names) << c.byStep << " " << c.maxSteps;
    }
}

TEST(EquipmentPlan, APageShowsItsStreamsTheItemsTheyJoinAndInventories) {
    COptions o;  // by step, one step a page... but seven steps a page here
    o.m_max_steps = 7;
    const EquipmentPlan plan = PlanEquipmentDiagram(SmallPlant(), o);
    ASSERT_EQ(2u, plan.pages.size());
    const PlanPage& first = plan.pages[0];
    // R-1, E-1, V-1, the feed's inventory and the product's.
    EXPECT_NE(nullptr, BoxOf(first, BoxKind::Equipment, 1));
    EXPECT_NE(nullptr, BoxOf(first, BoxKind::Equipment, 2));
    EXPECT_NE(nullptr, BoxOf(first, BoxKind::Equipment, 3));
    EXPECT_NE(nullptr, BoxOf(first, BoxKind::InputInventory, 1));
    EXPECT_NE(nullptr, BoxOf(first, BoxKind::OutputInventory, 6));
    EXPECT_EQ(nullptr, BoxOf(first, BoxKind::Equipment, 4));
    EXPECT_EQ(5u, first.boxes.size());
    // The two vapour streams are one line (combined by default), the steam comes from no box.
    ASSERT_EQ(5u, first.connectors.size());
    const auto vapour = std::find_if(first.connectors.begin(), first.connectors.end(),
                                     [](const PlanConnector& c) { return c.streams.size() == 2; });
    ASSERT_NE(first.connectors.end(), vapour);
    EXPECT_EQ((std::vector<long>{3, 4}), vapour->streams);
    EXPECT_EQ("S3 Vapour\nS4 Vapour again", vapour->label);
    const auto steam = std::find_if(first.connectors.begin(), first.connectors.end(),
                                    [](const PlanConnector& c) { return c.kind == 3; });
    ASSERT_NE(first.connectors.end(), steam);
    EXPECT_EQ(-1, steam->from);
    // The unconnected tank stands on the last page, with the return stream's items.
    const PlanPage& last = plan.pages[1];
    EXPECT_NE(nullptr, BoxOf(last, BoxKind::Equipment, 4));
    EXPECT_NE(nullptr, BoxOf(last, BoxKind::Equipment, 3));
    EXPECT_NE(nullptr, BoxOf(last, BoxKind::Equipment, 1));
}

TEST(EquipmentPlan, PreferencesChangeWhatIsShown) {
    COptions o;
    o.m_max_steps = 7;
    o.m_streams[2].m_combine_streams = false;  // intermediates one line each
    o.m_show_streams[3] = false;               // no utilities
    o.m_show_orphans = false;
    o.m_show_inventory = false;
    o.m_show_name = false;
    o.m_show_capacity = true;
    o.m_show_lining_material = true;
    o.m_streams[2].m_label_opnum = false;
    o.m_streams[2].m_flow_rate = true;
    const EquipmentPlan plan = PlanEquipmentDiagram(SmallPlant(), o);
    const PlanPage& first = plan.pages[0];
    EXPECT_EQ(3u, first.boxes.size());       // the items alone
    EXPECT_EQ(5u, first.connectors.size());  // feed, two vapours, condensate, product
    EXPECT_EQ(nullptr, BoxOf(plan.pages[1], BoxKind::Equipment, 4));
    const PlanBox* reactor = BoxOf(first, BoxKind::Equipment, 1);
    ASSERT_NE(nullptr, reactor);
    EXPECT_EQ("2500 L\nGlass lining", reactor->text);
    const auto condensate =
        std::find_if(first.connectors.begin(), first.connectors.end(),
                     [](const PlanConnector& c) { return c.streams == std::vector<long>{5}; });
    ASSERT_NE(first.connectors.end(), condensate);
    EXPECT_EQ("Condensate 80 L/h", condensate->label);
}

// Many inputs of one item stand in one lane beside it, none over another, and the page grows
// around everything; the plan ends however many there are.
TEST(EquipmentPlan, InventoriesOfOneItemNeverOverlap) {
    PlantModel m = SmallPlant();
    for (long k = 100; k < 160; ++k) {
        m.streams.push_back({k, "More", 0, 0, 1, 10, "M" + std::to_string(k), 1});
    }
    COptions o;
    o.m_max_steps = 7;
    const EquipmentPlan plan = PlanEquipmentDiagram(m, o);
    const PlanPage& first = plan.pages[0];
    std::vector<const PlanBox*> inputs;
    for (const PlanBox& b : first.boxes) {
        if (b.kind == BoxKind::InputInventory) {
            inputs.push_back(&b);
        }
        EXPECT_GE(b.Left(), 0) << b.Name();
        EXPECT_GE(b.Bottom(), 0) << b.Name();
        EXPECT_LE(b.Right(), first.width) << b.Name();
        EXPECT_LE(b.Top(), first.height) << b.Name();
    }
    ASSERT_EQ(61u, inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t j = i + 1; j < inputs.size(); ++j) {
            const bool apart = inputs[i]->Top() <= inputs[j]->Bottom() + 1e-9 ||
                               inputs[j]->Top() <= inputs[i]->Bottom() + 1e-9 ||
                               std::fabs(inputs[i]->x - inputs[j]->x) >= inputs[i]->width;
            EXPECT_TRUE(apart) << inputs[i]->Name() << " " << inputs[j]->Name();
        }
    }
}

// Line ends refer to the cells of the boxes they meet (which glues them), spread along a side
// they share; free ends are numbers.
TEST(EquipmentPlan, ConnectorEndsAreGluedByTheirFormulas) {
    COptions o;
    o.m_max_steps = 7;
    const EquipmentPlan plan = PlanEquipmentDiagram(SmallPlant(), o);
    const PlanPage& page = plan.pages[0];
    std::vector<short> ids;
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        ids.push_back(static_cast<short>(i + 7));
    }
    const std::vector<ConnectorEnds> ends = ConnectorEndFormulas(page, ids, o);
    ASSERT_EQ(page.connectors.size(), ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        const auto sheet = [&](int box) {
            return "Sheet." + std::to_string(ids[static_cast<std::size_t>(box)]) + "!";
        };
        if (c.from >= 0) {
            EXPECT_EQ(0u, ends[i].beginX.find(sheet(c.from))) << ends[i].beginX;
        } else {
            EXPECT_EQ(std::string::npos, ends[i].beginX.find("Sheet.")) << ends[i].beginX;
        }
        ASSERT_GE(c.to, 0);
        EXPECT_EQ(0u, ends[i].endX.find(sheet(c.to))) << ends[i].endX;
        EXPECT_EQ(0u, ends[i].endY.find(sheet(c.to))) << ends[i].endY;
    }
    // The output leaves its item at the top unless the preferences say bottom.
    const auto product = std::find_if(page.connectors.begin(), page.connectors.end(),
                                      [](const PlanConnector& c) { return c.kind == 1; });
    const std::size_t at = static_cast<std::size_t>(product - page.connectors.begin());
    EXPECT_NE(std::string::npos, ends[at].beginY.find("PinY+"));
    o.m_output_bottom = true;
    EXPECT_NE(std::string::npos, ConnectorEndFormulas(page, ids, o)[at].beginY.find("PinY-"));
}

}  // namespace
