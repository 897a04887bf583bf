// Where composition labels stand: one per connector that has one, none over a box, a box's
// text or another label, all on the page, beside their line or tied to it by a leader.

#include <gtest/gtest.h>

#include <algorithm>

#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/label_placement.h"

namespace {

PlantModel Plant(int extraStreams) {
    PlantModel m;
    m.projectName = "Small";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", "Glass"},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", ""},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", ""}};
    m.steps = {{10, 1, "First", 1, "Charge"}, {11, 1, "First", 2, "React"}};
    m.streams = {{1, "Feed", 0, 0, 1, 10, "A", 100},
                 {2, "Steam", 3, 0, 1, 11, "Steam", 50},
                 {3, "Vapour", 2, 1, 2, 11, "A", 80},
                 {4, "Condensate", 2, 2, 3, 11, "A", 80},
                 {5, "Product", 1, 3, 0, 11, "A", 70}};
    for (int k = 0; k < extraStreams; ++k) {
        m.streams.push_back({100 + k, "Return " + std::to_string(k), 2, 3, 1, 11, "A", 5});
    }
    for (PlantStream& s : m.streams) {
        s.pressure = 1.013;
        s.temperature = 20;
        s.startTime = 1;
        s.endTime = 2;
        s.components = {{"Toluene", Phase::Liquid, 100, 1.09, 115},
                        {"Water", Phase::Liquid, 10, 0.55, 10}};
    }
    return m;
}

struct Box {
    double left, bottom, right, top;
};

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right - 1e-9 && b.left < a.right - 1e-9 && a.bottom < b.top - 1e-9 &&
           b.bottom < a.top - 1e-9;
}

Box Of(const PlanLabel& l) {
    return {l.x - l.width / 2, l.y - l.height / 2, l.x + l.width / 2, l.y + l.height / 2};
}

void ExpectWellPlaced(const PlanPage& page, std::size_t labels) {
    ASSERT_EQ(labels, page.labels.size());
    for (std::size_t i = 0; i < page.labels.size(); ++i) {
        const PlanLabel& l = page.labels[i];
        SCOPED_TRACE(l.Name());
        const Box b = Of(l);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.bottom, 0);
        EXPECT_LE(b.right, page.width);
        EXPECT_LE(b.top, page.height);
        EXPECT_EQ(page.connectors[l.connector].composition, l.text);
        for (const PlanBox& box : page.boxes) {
            EXPECT_FALSE(Overlap(b, Box{box.Left(), box.Bottom(), box.Right(), box.Top()}))
                << box.Name();
        }
        for (std::size_t j = i + 1; j < page.labels.size(); ++j) {
            EXPECT_FALSE(Overlap(b, Of(page.labels[j]))) << page.labels[j].Name();
        }
        // A leader ends on the label's outline; a label without one is next to its line's
        // own label.
        if (l.leader) {
            const bool onOutline =
                std::min({std::abs(l.leaderX - b.left), std::abs(l.leaderX - b.right),
                          std::abs(l.leaderY - b.bottom), std::abs(l.leaderY - b.top)}) < 1e-9;
            EXPECT_TRUE(onOutline);
        } else {
            EXPECT_LT(std::max({b.left - l.anchorX, l.anchorX - b.right, b.bottom - l.anchorY,
                                l.anchorY - b.top}),
                      0.2);
        }
    }
}

TEST(LabelPlacement, EveryLabelStandsFreeOnThePage) {
    for (int extra : {0, 3, 40}) {
        SCOPED_TRACE(extra);
        COptions o;
        o.m_max_steps = 7;
        o.m_streams[2].m_combine_streams = false;  // a line and a label for every return
        o.m_show_title_box = true;
        const EquipmentPlan plan = PlanEquipmentDiagram(Plant(extra), o);
        ASSERT_EQ(1u, plan.pages.size());
        ExpectWellPlaced(plan.pages[0], 5 + static_cast<std::size_t>(extra));
        for (const PlanLabel& l : plan.pages[0].labels) {
            EXPECT_GE(l.y - l.height / 2,
                      plan.pages[0].titleBox.y + plan.pages[0].titleBox.height / 2)
                << "above the title box: " << l.Name();
        }
    }
}

// Labels follow the options of their kinds and the boxes where a saved layout put them.
TEST(LabelPlacement, LabelsFollowTheirKindsAndTheBoxes) {
    COptions o;
    o.m_max_steps = 7;
    o.m_streams[3].m_comp_mass = false;  // the utilities' labels asked for nothing
    o.m_streams[3].m_comp_temp = false;
    o.m_streams[3].m_comp_times = false;
    EquipmentPlan plan = PlanEquipmentDiagram(Plant(0), o);
    PlanPage& page = plan.pages[0];
    ExpectWellPlaced(page, 4);  // no label on the steam
    for (const PlanLabel& l : page.labels) {
        EXPECT_NE(3, page.connectors[l.connector].kind);
        EXPECT_DOUBLE_EQ(8, l.fontSize);  // 12 points asked, at most 8 given
    }
    // The receiver moved far right: the page is fitted again and the labels with it.
    for (PlanBox& b : page.boxes) {
        if (b.kind == BoxKind::Equipment && b.id == 3) {
            b.x += 20;
        }
    }
    const double before = page.width;
    FitPage(page, Plant(0), 1, 1, o);
    EXPECT_GT(page.width, before + 15);
    ExpectWellPlaced(page, 4);
}

TEST(LabelPlacement, TextExtentsGrowWithLinesAndFontSize) {
    const TextExtent one = EstimateTextExtent("Toluene", 8);
    const TextExtent two = EstimateTextExtent("Toluene\nWater", 8);
    const TextExtent wide = EstimateTextExtent("Toluene\u00b3\u00b3", 8);
    const TextExtent big = EstimateTextExtent("Toluene", 16);
    EXPECT_DOUBLE_EQ(one.width, two.width);
    EXPECT_GT(two.height, one.height);
    EXPECT_DOUBLE_EQ(one.width + 2 * 8 / 72.0 * 0.52, wide.width);  // characters, not bytes
    EXPECT_GT(big.width, one.width);
    EXPECT_EQ(0, EstimateTextExtent("", 8).width);
    CStreamOptions so;
    so.m_font_size = 6;
    EXPECT_DOUBLE_EQ(6, CompositionFontSize(so));
    so.m_font_size = 0;
    EXPECT_DOUBLE_EQ(8, CompositionFontSize(so));
}

}  // namespace
