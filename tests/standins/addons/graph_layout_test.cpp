// The equipment diagram laid out by the engine: every stream from its box's outline to the
// other's along a route that passes through no box, labels in room of their own, flow from left
// to right; of the page handed over in two orders, the layout crossing least; routing over kept
// places; a run past its deadline changes nothing, and the next starts anew; pages laid out
// together as each alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/graph_layout.h"
#include "standins/addons/layout/label_placement.h"
#include "standins/addons/layout/route_geometry.h"

namespace {

// Every stream of the plant at the same conditions, carrying toluene and water.
void WithConditions(PlantModel& m) {
    for (PlantStream& s : m.streams) {
        s.pressure = 1.013;
        s.temperature = 20;
        s.startTime = 1;
        s.endTime = 2;
        s.components = {{"Toluene", Phase::Liquid, 100, 1.09, 115},
                        {"Water", Phase::Liquid, 10, 0.55, 10}};
    }
}

// Eight items in three steps: a chain of reaction, condensation and work-up, a recycle from the
// last receiver back to the reactor, an input, an output and a utility.
PlantModel Plant() {
    PlantModel m;
    m.projectName = "Routes";
    m.equipment = {{1, "R-1", "Reactor", 2500, "L", 5, "Steel", "Glass"},
                   {2, "E-1", "Condenser", 4, "m2", 4, "Steel", ""},
                   {3, "V-1", "Receiver", 600, "L", 0, "Steel", ""},
                   {4, "F-1", "Filter", 2, "m2", 2, "Steel", ""},
                   {5, "D-1", "Dryer", 800, "L", 0, "Steel", ""},
                   {6, "V-2", "Receiver", 900, "L", 0, "Steel", ""},
                   {7, "T-1", "Storage tank", 9000, "L", 0, "Steel", ""},
                   {8, "P-1", "Pump", 10, "m3/h", 0, "Steel", ""}};
    m.steps = {{10, 1, "P", 1, "React"}, {11, 1, "P", 2, "Isolate"}, {12, 1, "P", 3, "Dry"}};
    m.streams = {{1, "Charge SM-1", 0, 0, 7, 10, "SM-1", 100},
                 {2, "Feed", 2, 7, 8, 10, "SM-1", 100},
                 {3, "To reactor", 2, 8, 1, 10, "SM-1", 100},
                 {4, "Vapour", 2, 1, 2, 10, "Toluene", 80},
                 {5, "Condensate", 2, 2, 3, 10, "Toluene", 80},
                 {6, "Slurry", 2, 1, 4, 11, "Product", 70},
                 {7, "Wet cake", 2, 4, 5, 12, "Product", 60},
                 {8, "Mother liquor", 2, 4, 6, 11, "Toluene", 40},
                 {9, "Recycle", 2, 6, 1, 11, "Toluene", 30},
                 {10, "Steam", 3, 0, 1, 10, "Steam", 50},
                 {11, "Dry product", 1, 5, 0, 12, "Product", 50}};
    WithConditions(m);
    return m;
}

struct Rect {
    double left, bottom, right, top;
    bool Inside(double x, double y, double by) const {
        return x > left + by && x < right - by && y > bottom + by && y < top - by;
    }
};

Rect Of(const PlanBox& b) {
    return {b.Left(), b.Bottom(), b.Right(), b.Top()};
}

double OutlineDistance(const PlanBox& b, const PlanPoint& p) {
    const double dx = std::max({b.Left() - p.x, 0.0, p.x - b.Right()});
    const double dy = std::max({b.Bottom() - p.y, 0.0, p.y - b.Top()});
    if (dx > 0 || dy > 0) {
        return std::hypot(dx, dy);
    }
    return std::min({p.x - b.Left(), b.Right() - p.x, p.y - b.Bottom(), b.Top() - p.y});
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Every routed stream ends on its boxes' outlines, and no point along it stands inside a box.
void ExpectRoutedAroundTheBoxes(const PlanPage& page) {
    for (const PlanConnector& c : page.connectors) {
        SCOPED_TRACE(c.Name());
        ASSERT_GE(c.route.size(), 2u);
        if (c.from >= 0) {
            EXPECT_LT(
                OutlineDistance(page.boxes[static_cast<std::size_t>(c.from)], c.route.front()),
                0.03);
        }
        if (c.to >= 0) {
            EXPECT_LT(OutlineDistance(page.boxes[static_cast<std::size_t>(c.to)], c.route.back()),
                      0.03);
        }
        for (std::size_t k = 1; k < c.route.size(); ++k) {
            for (int s = 0; s <= 10; ++s) {
                const double t = s / 10.0;
                const double x = c.route[k - 1].x + t * (c.route[k].x - c.route[k - 1].x);
                const double y = c.route[k - 1].y + t * (c.route[k].y - c.route[k - 1].y);
                for (const PlanBox& b : page.boxes) {
                    EXPECT_FALSE(Of(b).Inside(x, y, 0.03)) << b.Name() << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(GraphLayout, StreamsRunAroundTheBoxesAndLabelsHaveRoomOfTheirOwn) {
    for (bool bySteps : {false, true}) {
        SCOPED_TRACE(bySteps ? "a cluster per step" : "one page");
        COptions o;
        o.m_sep_bystep = bySteps;
        o.m_max_steps = 3;
        const EquipmentPlan plan = PlanEquipmentDiagram(Plant(), o);
        ASSERT_EQ(plan.pages.size(), 1u);
        const PlanPage& page = plan.pages[0];
        ExpectRoutedAroundTheBoxes(page);
        // The flow reads from left to right: each stream of the chain leaves its box to the
        // right of where it reaches the next.
        const auto box = [&](long id) {
            for (const PlanBox& b : page.boxes) {
                if (b.kind == BoxKind::Equipment && b.id == id) {
                    return b;
                }
            }
            ADD_FAILURE() << "no item " << id;
            return PlanBox{};
        };
        for (auto [from, to] : {std::pair{7L, 8L}, {8L, 1L}, {1L, 4L}, {4L, 5L}}) {
            EXPECT_LT(box(from).x, box(to).x) << from << " -> " << to;
        }
        // Every composition label stands in its room, clear of every box and of the others.
        std::size_t compositions = 0;
        for (const PlanConnector& c : page.connectors) {
            compositions += c.composition.empty() ? 0 : 1;
        }
        ASSERT_EQ(page.labels.size(), compositions);
        for (std::size_t i = 0; i < page.labels.size(); ++i) {
            const PlanLabel& l = page.labels[i];
            SCOPED_TRACE(l.Name());
            EXPECT_FALSE(l.leader);
            const Rect r{l.x - l.width / 2, l.y - l.height / 2, l.x + l.width / 2,
                         l.y + l.height / 2};
            for (const PlanBox& b : page.boxes) {
                EXPECT_FALSE(Overlap(r, Of(b))) << b.Name();
            }
            for (std::size_t j = i + 1; j < page.labels.size(); ++j) {
                const PlanLabel& m = page.labels[j];
                EXPECT_FALSE(Overlap(r, Rect{m.x - m.width / 2, m.y - m.height / 2,
                                             m.x + m.width / 2, m.y + m.height / 2}))
                    << m.Name();
            }
            // The stream's own text stands between its composition and its line.
            const PlanConnector& c = page.connectors[l.connector];
            const PlanPoint own = StreamTextPlace(c, o);
            EXPECT_NEAR(own.x, l.x, 1e-9);
            if (c.routeBelowLabel) {
                EXPECT_LT(own.y, r.bottom);
            } else {
                EXPECT_GT(own.y, r.top);
            }
        }
        for (const PlanLabel& l : page.labels) {
            EXPECT_LE(l.x + l.width / 2, page.width);
            EXPECT_LE(l.y + l.height / 2, page.height);
        }
    }
}

// Five items of a first step feeding one reactor of the next, which also gets steam and a
// recycle from its receiver: many streams into one side of one box.
PlantModel Gathering() {
    PlantModel m;
    m.projectName = "Gathering";
    for (long i = 1; i <= 7; ++i) {
        m.equipment.push_back({i, "V-" + std::to_string(i), i == 6 ? "Reactor" : "Receiver",
                               500.0 * static_cast<double>(i), "L", 0, "Steel", ""});
    }
    m.steps = {{10, 1, "P", 1, "Charge"}, {11, 1, "P", 2, "React"}};
    long id = 0;
    for (long i = 1; i <= 5; ++i) {
        m.streams.push_back({++id, "Feed " + std::to_string(i), 2, i, 6, 10, "SM", 100});
        m.streams.push_back({++id, "Charge " + std::to_string(i), 0, 0, i, 10, "SM", 100});
    }
    m.streams.push_back({++id, "Steam", 3, 0, 6, 11, "Steam", 50});
    m.streams.push_back({++id, "Reaction mass", 2, 6, 7, 11, "Product", 90});
    m.streams.push_back({++id, "Recycle", 2, 7, 6, 11, "Toluene", 30});
    m.streams.push_back({++id, "Product", 1, 7, 0, 11, "Product", 60});
    WithConditions(m);
    return m;
}

// Streams that meet one box end at points of their own on its outline, and do not cross each
// other on their way in (the router brings them all to one point, from where they part).
TEST(GraphLayout, StreamsMeetingOneBoxEndApartAndDoNotCrossOnTheWayIn) {
    for (bool bySteps : {false, true}) {
        SCOPED_TRACE(bySteps ? "a cluster per step" : "one page");
        COptions o;
        o.m_sep_bystep = bySteps;
        o.m_max_steps = 3;
        const EquipmentPlan plan = PlanEquipmentDiagram(Gathering(), o);
        ASSERT_EQ(plan.pages.size(), 1u);
        const PlanPage& page = plan.pages[0];
        for (std::size_t b = 0; b < page.boxes.size(); ++b) {
            const PlanBox& box = page.boxes[b];
            struct End {
                std::size_t connector;
                PlanPoint at;
            };
            std::vector<End> ends;
            for (std::size_t i = 0; i < page.connectors.size(); ++i) {
                const PlanConnector& c = page.connectors[i];
                if (c.from == static_cast<int>(b)) {
                    ends.push_back({i, c.route.front()});
                }
                if (c.to == static_cast<int>(b)) {
                    ends.push_back({i, c.route.back()});
                }
            }
            for (std::size_t m = 0; m < ends.size(); ++m) {
                for (std::size_t n = m + 1; n < ends.size(); ++n) {
                    const PlanConnector& p = page.connectors[ends[m].connector];
                    const PlanConnector& q = page.connectors[ends[n].connector];
                    SCOPED_TRACE(box.Name() + ": " + p.Name() + " and " + q.Name());
                    EXPECT_GT(std::hypot(ends[m].at.x - ends[n].at.x, ends[m].at.y - ends[n].at.y),
                              0.05);
                    for (std::size_t j = 1; j < p.route.size(); ++j) {
                        for (std::size_t k = 1; k < q.route.size(); ++k) {
                            PlanPoint at;
                            if (StretchesCross(p.route[j - 1], p.route[j], q.route[k - 1],
                                               q.route[k], at)) {
                                EXPECT_GT(OutlineDistance(box, at), 1.0)
                                    << "crossing at " << at.x << "," << at.y;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(GraphLayout, RoutingOverKeptPlacesMovesNoBox) {
    COptions o;
    o.m_sep_bystep = false;
    PlanPage page = PlanEquipmentDiagram(Plant(), o).pages.at(0);
    // The user moved the reactor far up and right.
    PlanBox& reactor = page.boxes.at(0);
    reactor.x += 3;
    reactor.y += 4;
    std::vector<PlanPoint> places;
    for (const PlanBox& b : page.boxes) {
        places.push_back({b.x, b.y});
    }
    const EngineRun run = RoutePage(page, o, EngineSettings{});
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.engine, "nop2");
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        EXPECT_EQ(page.boxes[i].x, places[i].x) << i;
        EXPECT_EQ(page.boxes[i].y, places[i].y) << i;
    }
    ExpectRoutedAroundTheBoxes(page);
}

TEST(GraphLayout, ARunPastItsDeadlineIsEndedAndChangesNothing) {
    COptions o;
    PlanPage page = PlanEquipmentDiagram(Plant(), o).pages.at(0);
    const PlanPage before = page;
    EngineSettings settings;
    settings.deadlineSeconds = 1e-6;
    const EngineRun run = LayOutPage(page, o, settings);
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.timedOut);
    EXPECT_NE(run.message.find("longer than"), std::string::npos) << run.message;
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        EXPECT_EQ(page.boxes[i].x, before.boxes[i].x);
        EXPECT_EQ(page.boxes[i].y, before.boxes[i].y);
    }
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        EXPECT_EQ(page.connectors[i].route.size(), before.connectors[i].route.size());
    }

    // The workers past their deadline were ended: the next page starts new ones.
    const EngineRun next = LayOutPage(page, o, EngineSettings{});
    EXPECT_TRUE(next.ok) << next.message;
}

// Items in steps of five, each feeding an item of the next step and one more of its own step or
// the next two chosen by a fixed sequence: a tangle whose lines cross however they are placed.
PlantModel Tangle(int items) {
    PlantModel m;
    m.projectName = "Tangle";
    for (int i = 1; i <= items; ++i) {
        m.equipment.push_back(
            {i, "T-" + std::to_string(100 + i), "Reactor", 1000, "L", 0, "Steel", ""});
    }
    const int steps = (items + 4) / 5;
    for (int s = 1; s <= steps; ++s) {
        m.steps.push_back({s, 1, "Tangled", s, "Step " + std::to_string(s)});
    }
    long id = 0;
    for (int i = 1; i <= items; ++i) {
        const long step = (i - 1) / 5 + 1;
        const long next = std::min<long>(items, step * 5 + 1 + (i * 7) % 5);
        const long other = std::min<long>(items, (step - 1) * 5 + 1 + (i * 3 + 2) % 10);
        if (next != i) {
            m.streams.push_back({++id, "S" + std::to_string(id), 2, i, next, step, "A", 10});
        }
        if (other != i && other != next) {
            m.streams.push_back({++id, "S" + std::to_string(id), 2, i, other, step, "A", 10});
        }
    }
    WithConditions(m);
    return m;
}

int CrossingsOf(const PlanPage& page) {
    std::vector<std::vector<PlanPoint>> routes;
    for (const PlanConnector& c : page.connectors) {
        routes.push_back(c.route);
    }
    return RouteCrossings(routes, kCrossingMargin);
}

// The page is laid out with its boxes handed to dot in the order listed and in the opposite
// order, and the layout whose routes cross least is kept: on one tangle the listed order
// crosses less, on the other the reversed one.
TEST(GraphLayout, OfTwoOrdersTheLayoutCrossingLeastIsKept) {
    COptions o;
    o.m_sep_bystep = false;
    using Orders = EngineSettings::Orders;
    for (const int items : {20, 25}) {
        const PlanPage planned = PlanEquipmentDiagram(Tangle(items), o).pages.at(0);
        const auto layOut = [&](Orders orders, PlanPage& page) {
            page = planned;
            EngineSettings settings;
            settings.orders = orders;
            const EngineRun run = LayOutPage(page, o, settings);
            EXPECT_TRUE(run.ok) << run.message;
            EXPECT_EQ(run.crossings, CrossingsOf(page)) << items << " items";
            return run;
        };
        PlanPage listed, reversed, both;
        const EngineRun runListed = layOut(Orders::Listed, listed);
        const EngineRun runReversed = layOut(Orders::Reversed, reversed);
        const EngineRun runBoth = layOut(Orders::Both, both);
        EXPECT_FALSE(runListed.reversed);
        EXPECT_TRUE(runReversed.reversed);
        ASSERT_NE(runListed.crossings, runReversed.crossings)
            << items << " items: the two orders must differ for this plant to show the choice";
        EXPECT_EQ(runBoth.crossings, std::min(runListed.crossings, runReversed.crossings))
            << items << " items";
        const PlanPage& kept = runBoth.reversed ? reversed : listed;
        EXPECT_EQ(runBoth.reversed, runReversed.crossings < runListed.crossings) << items;
        for (std::size_t i = 0; i < both.boxes.size(); ++i) {
            EXPECT_EQ(both.boxes[i].x, kept.boxes[i].x) << items << " items, box " << i;
            EXPECT_EQ(both.boxes[i].y, kept.boxes[i].y) << items << " items, box " << i;
        }
        ExpectRoutedAroundTheBoxes(both);
    }
}

// Pages laid out together, their orders taken in turn by the workers, each get the layout they
// get alone (the same order kept, the same places and routes), in either setting of the orders,
// and each page kept is dressed once, after its crossings are counted. The first pages cross no
// line, so that their reversed orders are passed over while the workers go on with the others.
TEST(GraphLayout, PagesLaidOutTogetherAreLaidOutAsEachAlone) {
    COptions o;
    o.m_sep_bystep = true;
    o.m_max_steps = 2;
    EquipmentPlan plan = PlanEquipmentDiagram(Plant(), o);
    const std::size_t plain = plan.pages.size();
    for (PlanPage& page : PlanEquipmentDiagram(Tangle(40), o).pages) {
        plan.pages.push_back(std::move(page));
    }
    ASSERT_GE(plan.pages.size(), plain + 3);
    using Orders = EngineSettings::Orders;
    for (const Orders orders : {Orders::Both, Orders::Listed, Orders::Reversed}) {
        SCOPED_TRACE(static_cast<int>(orders));
        EngineSettings settings;
        settings.orders = orders;
        std::vector<PlanPage> together = plan.pages;
        std::vector<PlanPage*> list;
        for (PlanPage& page : together) {
            list.push_back(&page);
        }
        const std::vector<EngineRun> runs = LayOutPages(list, o, settings, [&](PlanPage& page) {
            EXPECT_EQ(page.name.find('*'), std::string::npos) << "dressed twice";
            page.name += "*";
        });
        ASSERT_EQ(together.size(), runs.size());
        for (std::size_t i = 0; i < together.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(plan.pages[i].name + "*", together[i].name);
            if (i < plain && orders != Orders::Reversed) {
                EXPECT_EQ(0, runs[i].crossings) << "for the test to pass a reversed order over";
                EXPECT_FALSE(runs[i].reversed);
            }
            EXPECT_EQ(runs[i].crossings, CrossingsOf(together[i]));
            PlanPage alone = plan.pages[i];
            const EngineRun run = LayOutPage(alone, o, settings);
            ASSERT_TRUE(run.ok) << run.message;
            ASSERT_TRUE(runs[i].ok) << runs[i].message;
            EXPECT_EQ(run.crossings, runs[i].crossings);
            EXPECT_EQ(run.reversed, runs[i].reversed);
            ASSERT_EQ(alone.boxes.size(), together[i].boxes.size());
            for (std::size_t b = 0; b < alone.boxes.size(); ++b) {
                EXPECT_EQ(alone.boxes[b].x, together[i].boxes[b].x) << "box " << b;
                EXPECT_EQ(alone.boxes[b].y, together[i].boxes[b].y) << "box " << b;
            }
            for (std::size_t c = 0; c < alone.connectors.size(); ++c) {
                const std::vector<PlanPoint>& a = alone.connectors[c].route;
                const std::vector<PlanPoint>& t = together[i].connectors[c].route;
                ASSERT_EQ(a.size(), t.size()) << "connector " << c;
                for (std::size_t k = 0; k < a.size(); ++k) {
                    EXPECT_EQ(a[k].x, t[k].x) << "connector " << c << ", point " << k;
                    EXPECT_EQ(a[k].y, t[k].y) << "connector " << c << ", point " << k;
                }
            }
        }
    }
}

TEST(GraphLayout, NewBoxesMoveClearOfKeptOnes) {
    PlanPage page;
    const auto box = [](double x, double y, bool kept) {
        PlanBox b;
        b.x = x;
        b.y = y;
        b.width = 1;
        b.height = 0.8;
        b.text = "V-1\n600 L";
        b.fontSize = 10;
        b.kept = kept;
        return b;
    };
    page.boxes = {box(2, 5, true), box(2.3, 5.2, false), box(2.1, 4.5, false), box(8, 5, false)};
    const std::vector<std::size_t> moved = MoveClearOfKept(page);
    EXPECT_EQ(moved, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(page.boxes[0].x, 2);
    EXPECT_EQ(page.boxes[0].y, 5);
    EXPECT_EQ(page.boxes[3].y, 5);  // nothing in its way
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < page.boxes.size(); ++j) {
            // Boxes and the texts below them keep clear of each other.
            const PlanBox &a = page.boxes[i], &b = page.boxes[j];
            const Rect ra{a.Left(), a.Bottom() - 0.5, a.Right(), a.Top()};
            const Rect rb{b.Left(), b.Bottom() - 0.5, b.Right(), b.Top()};
            EXPECT_FALSE(Overlap(ra, rb)) << i << " and " << j;
        }
    }
}

}  // namespace
