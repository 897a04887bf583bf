// The equipment diagram's layout on Windows: each layout runs in daderud-layout-engine.exe,
// started for it and ended at its deadline, and gives the places and routes the Linux build's
// engine gives for the same graph. This test writes the graphs of a small plant's pages and the
// engine's answers here into DADERUD_LAYOUT_FIGURES; layout_check (built for the build machine
// over the Linux build's Graphviz) lays the same graph out and compares, as the CTest test
// linux_layout_check.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/options/options.h"
#include "standins/addons/layout/engine_process.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/graph_engine.h"
#include "standins/addons/layout/graph_layout.h"

namespace {

namespace fs = std::filesystem;

// Five items in two steps: a chain with a recycle, an input and an output of the plant.
PlantModel Plant() {
    PlantModel m;
    m.projectName = "Windows";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", "Glass"},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", ""},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", ""},
                   {4, "F-1", "Filter", 2, "m2", 2, "Steel", ""},
                   {5, "T-1", "Storage tank", 9000, "L", 0, "Steel", ""}};
    m.steps = {{10, 1, "P", 1, "React"}, {11, 1, "P", 2, "Isolate"}};
    m.streams = {
        {1, "Charge SM-1", 0, 0, 5, 10, "SM-1", 100}, {2, "To reactor", 2, 5, 1, 10, "SM-1", 100},
        {3, "Vapour", 2, 1, 2, 10, "Toluene", 80},    {4, "Condensate", 2, 2, 3, 10, "Toluene", 80},
        {5, "Slurry", 2, 1, 4, 11, "Product", 70},    {6, "Recycle", 2, 3, 1, 11, "Toluene", 30},
        {7, "Wet cake", 1, 4, 0, 11, "Product", 60}};
    return m;
}

TEST(GraphLayoutWindows, TheEngineProcessGivesTheLinuxBuildsPlaces) {
    const COptions o;
    const EquipmentPlan plan = PlanEquipmentDiagram(Plant(), o);
    ASSERT_EQ(plan.pages.size(), 2u);
    const fs::path figures(DADERUD_LAYOUT_FIGURES);
    fs::create_directories(figures);
    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        const PlanPage& page = plan.pages[p];
        SCOPED_TRACE(page.name);
        const graph_engine::Recipe recipe = LayOutRecipe(page, o, EngineSettings{});
        const std::string name = "page" + std::to_string(p + 1);
        std::ofstream(figures / (name + ".recipe"), std::ios::binary) << "dot\n"
                                                                      << recipe.Serialize();
        const graph_engine::ApartRun run = graph_engine::LayOutApart(recipe, "dot", 60);
        ASSERT_TRUE(run.ok) << run.message;
        ASSERT_EQ(run.layout.boxes.size(), page.boxes.size());
        ASSERT_EQ(run.layout.routes.size(), page.connectors.size());
        // The answer of the engine process is the answer of the engine in this process.
        graph_engine::Layout here;
        ASSERT_TRUE(graph_engine::LayOut(recipe, "dot", here));
        EXPECT_EQ(run.layout.Flatten(), here.Flatten());
        std::ofstream numbers(figures / (name + ".windows"), std::ios::binary);
        for (double v : run.layout.Flatten()) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g\n", v);
            numbers << text;
        }
    }
}

TEST(GraphLayoutWindows, APageIsLaidOutAndRoutedThroughTheEngineProcess) {
    const COptions o;
    PlanPage page = PlanEquipmentDiagram(Plant(), o).pages.at(0);
    EngineRun run = LayOutPage(page, o, EngineSettings{});
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.engine, "dot");
    for (const PlanConnector& c : page.connectors) {
        EXPECT_GE(c.route.size(), 2u) << c.Name();
    }
    const PlanPage laid = page;
    run = RoutePage(page, o, EngineSettings{});
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.engine, "nop2");
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        EXPECT_EQ(page.boxes[i].x, laid.boxes[i].x);
        EXPECT_EQ(page.boxes[i].y, laid.boxes[i].y);
    }
}

TEST(GraphLayoutWindows, WhatTheEngineCannotLayOutFailsAndSaysSo) {
    graph_engine::Recipe recipe;
    const int a = recipe.AddNode(0, "a");
    recipe.boxes.push_back(a);
    const graph_engine::ApartRun run = graph_engine::LayOutApart(recipe, "no such layout", 60);
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.message, "the layout engine failed");
}

}  // namespace
