// The equipment diagram's pages by step and by unit procedure: how many unit procedures a page
// takes, what a page is called, which unit procedure a stream belongs to, and what a page of
// unit procedures shows.

#include <gtest/gtest.h>

#include <algorithm>

#include "standins/addons/layout/equipment_pages.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/label_placement.h"

namespace {

// Two processes: the first of two steps, the second of one. Step 10 has one unit procedure,
// step 11 three (in R-1 with its condenser E-1, in V-1, and in T-9), step 20 none.
PlantModel Plant() {
    PlantModel m;
    m.projectName = "Small";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", ""},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", ""},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", ""},
                   {4, "T-9", "Storage tank", 9000, "L", 0, "Steel", ""}};
    m.steps = {
        {10, 1, "First", 1, "Charge"}, {11, 1, "First", 2, "React"}, {20, 2, "Second", 1, "Empty"}};
    m.unitProcedures = {{10, 101, 1, "UP1", "Charge", {1}},
                        {11, 111, 1, "UP1", "Reaction", {1, 2}},
                        {11, 112, 2, "UP2", "Receiving", {3}},
                        {11, 113, 3, "UP3", "Storage", {4}}};
    m.streams = {{1, "Feed", 0, 0, 1, 10, "A", 100},      {2, "Steam", 3, 0, 1, 11, "Steam", 50},
                 {3, "Vapour", 2, 1, 2, 11, "A", 80},     {4, "Condensate", 2, 2, 3, 11, "A", 80},
                 {5, "To storage", 2, 3, 4, 11, "A", 70}, {6, "Product", 1, 4, 0, 11, "A", 70},
                 {7, "Stray", 2, 0, 0, 11, "A", 1},       {8, "Return", 2, 3, 1, 20, "A", 10}};
    return m;
}

std::vector<std::string> Names(const std::vector<PageScope>& pages) {
    std::vector<std::string> names;
    for (const PageScope& p : pages) {
        names.push_back(p.name);
    }
    return names;
}

TEST(EquipmentPages, UnitProceduresPerPage) {
    const struct {
        bool byStep, byUp;
        int maxSteps, maxUps;
        std::vector<std::string> names;
        std::vector<std::size_t> columns;
    } cases[] = {
        // By unit procedure: never two steps on a page, at most m_max_ups of a step's.
        {true,
         true,
         1,
         1,
         {"First (Charge)", "First (React, UP1)", "First (React, UP2)", "First (React, UP3)",
          "Second"},
         {1, 1, 1, 1, 1}},
        {true,
         true,
         7,
         2,
         {"First (Charge)", "First (React, UP1 to UP2)", "First (React, UP3)", "Second"},
         {1, 2, 1, 1}},
        {true, true, 1, 3, {"First (Charge)", "First (React)", "Second"}, {1, 3, 1}},
        {true,
         true,
         1,
         0,
         {"First (Charge)", "First (React, UP1)", "First (React, UP2)", "First (React, UP3)",
          "Second"},
         {1, 1, 1, 1, 1}},
        // Without it, steps as before; "and by unit procedure" counts only by step.
        {true, false, 7, 1, {"First", "Second"}, {2, 1}},
        {false, true, 1, 1, {"Small"}, {3}},
    };
    for (const auto& c : cases) {
        COptions o;
        o.m_sep_bystep = c.byStep;
        o.m_sep_byup = c.byUp;
        o.m_max_steps = c.maxSteps;
        o.m_max_ups = c.maxUps;
        const std::vector<PageScope> pages = PlanPageScopes(Plant(), o);
        EXPECT_EQ(c.names, Names(pages)) << c.byStep << c.byUp << c.maxSteps << c.maxUps;
        std::vector<std::size_t> columns;
        for (const PageScope& p : pages) {
            columns.push_back(p.columns.size());
        }
        EXPECT_EQ(c.columns, columns) << c.byStep << c.byUp << c.maxSteps << c.maxUps;
        // Every plan has as many pages as the scopes say.
        EXPECT_EQ(pages.size(), PlanEquipmentDiagram(Plant(), o).pages.size());
    }
}

TEST(EquipmentPages, AStreamBelongsToTheUnitProcedureOfItsSourceElseOfItsDestination) {
    const PlantModel m = Plant();
    const struct {
        long stream;
        long procedure;
    } cases[] = {
        {1, 101},  // from inventory: its destination's
        {2, 111},  // a utility: its destination's
        {3, 111},  // from R-1, in UP1
        {4, 111},  // from E-1, an item of UP1 too
        {5, 112},  // from V-1
        {6, 113},  // from T-9 to inventory
        {7, 111},  // joining no item of the step: the step's first
        {8, 0},    // a step without unit procedures
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.procedure, StreamUnitProcedure(m, *m.FindStream(c.stream))) << c.stream;
    }
}

// A page of one unit procedure shows its streams and the items they join, also items of
// other procedures that its streams reach.
TEST(EquipmentPages, APageOfAUnitProcedureShowsItsStreams) {
    COptions o;
    o.m_sep_byup = true;
    o.m_max_ups = 1;
    o.m_show_orphans = false;
    const EquipmentPlan plan = PlanEquipmentDiagram(Plant(), o);
    ASSERT_EQ(5u, plan.pages.size());
    auto streamsOf = [](const PlanPage& p) {
        std::vector<long> ids;
        for (const PlanConnector& c : p.connectors) {
            ids.insert(ids.end(), c.streams.begin(), c.streams.end());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto itemsOf = [](const PlanPage& p) {
        std::vector<long> ids;
        for (const PlanBox& b : p.boxes) {
            if (b.kind == BoxKind::Equipment) {
                ids.push_back(b.id);
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ((std::vector<long>{2, 3, 4}), streamsOf(plan.pages[1]));  // UP1 of React
    EXPECT_EQ((std::vector<long>{1, 2, 3}), itemsOf(plan.pages[1]));
    EXPECT_EQ((std::vector<long>{5}), streamsOf(plan.pages[2]));  // UP2: V-1 to T-9
    EXPECT_EQ((std::vector<long>{3, 4}), itemsOf(plan.pages[2]));
    EXPECT_EQ((std::vector<long>{6}), streamsOf(plan.pages[3]));  // UP3: the product
    EXPECT_EQ((std::vector<long>{4}), itemsOf(plan.pages[3]));
    // Pages of one item are narrow, yet wide enough for their headers.
    for (const PlanPage& p : plan.pages) {
        EXPECT_GE(p.width, EstimateTextExtent(p.header.text, 16).width + 1.5) << p.name;
    }
}

}  // namespace
