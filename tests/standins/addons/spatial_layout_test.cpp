// The equipment diagram in the plant's 3D layout: items stand as the plant has them, higher
// floors higher on the page, none over another; items the layout does not place stand apart.

#include <gtest/gtest.h>

#include "standins/addons/layout/equipment_plan.h"

namespace {

// A condenser on the top floor over a reactor on the middle one, a receiver on the ground
// floor, a second receiver in the same place as the first, and a tank the layout does not
// place.
PlantModel Plant() {
    PlantModel m;
    m.projectName = "Small";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", "", true, 6, 2, 5},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", "", true, 7, 4, 10},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", "", true, 8, 6, 0},
                   {4, "V-2", "Receiver", 600, "L", 0, "Steel", "", true, 8, 6, 0},
                   {5, "T-9", "Storage tank", 9000, "L", 0, "Steel", ""}};
    m.steps = {{10, 1, "First", 1, "React"}};
    m.streams = {{1, "Feed", 0, 0, 1, 10, "A", 100},
                 {2, "Vapour", 2, 1, 2, 10, "A", 80},
                 {3, "Condensate", 2, 2, 3, 10, "A", 80},
                 {4, "Overflow", 2, 3, 4, 10, "A", 5},
                 {5, "To tank", 2, 4, 5, 10, "A", 5}};
    return m;
}

const PlanBox& Item(const PlanPage& page, long id) {
    for (const PlanBox& b : page.boxes) {
        if (b.kind == BoxKind::Equipment && b.id == id) {
            return b;
        }
    }
    throw std::runtime_error("no item " + std::to_string(id));
}

TEST(SpatialLayout, ItemsStandAsThePlantHasThem) {
    COptions o;
    const PlanPage columns = PlanEquipmentDiagram(Plant(), o).pages.at(0);
    // Laid out by the engine, the flow reads from left to right along the chain of streams.
    for (long id = 1; id < 5; ++id) {
        EXPECT_LT(Item(columns, id).Right(), Item(columns, id + 1).Left()) << id;
    }

    o.m_show_3D = true;
    const PlanPage page = PlanEquipmentDiagram(Plant(), o).pages.at(0);
    const PlanBox &reactor = Item(page, 1), &condenser = Item(page, 2), &receiver = Item(page, 3),
                  &second = Item(page, 4), &tank = Item(page, 5);
    EXPECT_GT(condenser.y, reactor.y);
    EXPECT_GT(reactor.y, receiver.y);
    EXPECT_LT(reactor.x, condenser.x);  // further along the building
    // The second receiver moved right of the first, keeping the spacing.
    EXPECT_DOUBLE_EQ(receiver.y, second.y);
    EXPECT_GE(second.Left() - receiver.Right(), o.m_alg_as / 2 - 1e-9);
    // The tank, which the layout does not place, right of all the placed items.
    for (const PlanBox* b : {&reactor, &condenser, &receiver, &second}) {
        EXPECT_GT(tank.Left(), b->Right()) << b->Name();
    }
    // Still on the page, the feed's inventory beside the reactor.
    for (const PlanBox& b : page.boxes) {
        EXPECT_GE(b.Left(), 0) << b.Name();
        EXPECT_GE(b.Bottom(), 0) << b.Name();
        EXPECT_LE(b.Right(), page.width) << b.Name();
        EXPECT_LE(b.Top(), page.height) << b.Name();
        if (b.kind == BoxKind::InputInventory) {
            EXPECT_LT(b.x, reactor.x);
            EXPECT_NEAR(reactor.y, b.y, 1);
        }
    }
}

// No two items touch, however many the layout puts in one place.
TEST(SpatialLayout, ItemsInOnePlaceStandSideBySide) {
    PlantModel m = Plant();
    for (long id = 6; id < 40; ++id) {
        m.equipment.push_back(
            {id, "V-" + std::to_string(id), "Receiver", 600, "L", 0, "Steel", "", true, 8, 6, 0});
        m.streams.push_back({id, "Spill", 2, 3, id, 10, "A", 1});
    }
    COptions o;
    o.m_show_3D = true;
    const PlanPage page = PlanEquipmentDiagram(m, o).pages.at(0);
    std::vector<const PlanBox*> items;
    for (const PlanBox& b : page.boxes) {
        if (b.kind == BoxKind::Equipment) {
            items.push_back(&b);
        }
    }
    ASSERT_EQ(39u, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const bool apart =
                items[i]->Right() <= items[j]->Left() || items[j]->Right() <= items[i]->Left() ||
                items[i]->Top() <= items[j]->Bottom() || items[j]->Top() <= items[i]->Bottom();
            EXPECT_TRUE(apart) << items[i]->Name() << " " << items[j]->Name();
        }
    }
    // Far out, where rounding is coarser than the spacing, the plan still ends.
    for (PlantEquipment& e : m.equipment) {
        e.x = 1e15;
    }
    EXPECT_EQ(1u, PlanEquipmentDiagram(m, o).pages.size());
}

}  // namespace
