// Straight stretches against boxes and against each other, and the crossings of a page's routes:
// what spreading ends, placing labels and choosing between two layouts of a page rest on.

#include <gtest/gtest.h>

#include <cmath>

#include "standins/addons/layout/route_geometry.h"

namespace {

TEST(RouteGeometry, AStretchPassesThroughABoxOnlyWhereSomeOfItRunsInside) {
    const PlanRect box{0, 0, 2, 1};
    struct Case {
        const char* what;
        PlanPoint a, b;
        bool through;
    };
    const Case cases[] = {
        {"across, corner to corner", {-1, -1}, {3, 2}, true},
        {"wholly inside", {0.5, 0.5}, {1.5, 0.5}, true},
        {"from inside out", {1, 0.5}, {5, 3}, true},
        {"straight down through it", {1, 3}, {1, -3}, true},
        {"wholly beside it", {3, 0}, {4, 1}, false},
        {"past a corner, within the box's bounds", {1.5, 2}, {3, 0.5}, false},
        {"along the top side", {-1, 1}, {3, 1}, false},
        {"along the left side, within it", {0, 0.2}, {0, 0.8}, false},
        {"through a corner only", {1, 2}, {3, 0}, false},
        {"up to the outline from outside", {-1, 0.5}, {0, 0.5}, false},
        {"a point inside", {1, 0.5}, {1, 0.5}, true},
        {"a point on the outline", {2, 0.5}, {2, 0.5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.through, StretchThrough(c.a, c.b, box)) << c.what;
        EXPECT_EQ(c.through, StretchThrough(c.b, c.a, box)) << c.what << ", the other way";
    }
}

TEST(RouteGeometry, StretchesCrossOnlyWhereEachPassesToTheOthersOtherSide) {
    struct Case {
        const char* what;
        PlanPoint a, b, c, d;
        bool cross;
    };
    const Case cases[] = {
        {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"one ends on the other's middle", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false},
        {"sharing an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, false},
        {"along each other", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"one would cross the other's line further on", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
    };
    for (const Case& c : cases) {
        PlanPoint at{-7, -7};
        EXPECT_EQ(c.cross, StretchesCross(c.a, c.b, c.c, c.d, at)) << c.what;
        EXPECT_EQ(c.cross, StretchesCross(c.c, c.d, c.a, c.b, at)) << c.what << ", swapped";
    }
    PlanPoint at;
    ASSERT_TRUE(StretchesCross({0, 0}, {4, 2}, {0, 2}, {4, 0}, at));
    EXPECT_DOUBLE_EQ(2, at.x);
    EXPECT_DOUBLE_EQ(1, at.y);
}

TEST(RouteGeometry, RouteCrossingsCountsPairsAwayFromTheirEnds) {
    constexpr double kMargin = 0.05;
    // A zigzag that passes the straight line three times is one crossing pair.
    const std::vector<PlanPoint> straight = {{0, 1}, {6, 1}};
    const std::vector<PlanPoint> zigzag = {{0.5, 0}, {2, 2}, {3, 0}, {4, 2}};
    EXPECT_EQ(1, RouteCrossings({straight, zigzag}, kMargin));
    // A third route across both: three pairs in all.
    const std::vector<PlanPoint> across = {{1, 3}, {1.2, -1}};
    EXPECT_EQ(3, RouteCrossings({straight, zigzag, across}, kMargin));
    // Routes into one box meet where they end: no crossing.
    const std::vector<PlanPoint> in1 = {{0, 0}, {3, 1}};
    const std::vector<PlanPoint> in2 = {{0, 2}, {2.97, 0.98}, {3, 1.01}};
    EXPECT_EQ(0, RouteCrossings({in1, in2}, 0.1));
    EXPECT_EQ(1, RouteCrossings({in1, in2}, 0.001)) << "within a smaller margin they cross";
    // Bends that reach over each other's bounds without meeting, and routes too short to be
    // drawn.
    const std::vector<PlanPoint> hook1 = {{0, 0}, {0, 3}, {3, 3}};
    const std::vector<PlanPoint> hook2 = {{1, 0.5}, {2.5, 0.5}, {2.5, 2.5}};
    EXPECT_EQ(0, RouteCrossings({hook1, hook2, {{1, 1}}, {}}, kMargin));
}

// Where a stretch enters a circle is where forty halvings of the stretch find it, to the last
// bit, however the stretch meets the circle: steeply, nearly along it, from just outside, to
// just inside, short or long, near the page's corner or far out on a wide page.
TEST(RouteGeometry, ACircleIsEnteredWhereHalvingTheStretchFindsIt) {
    const auto halved = [](const PlanPoint& a, const PlanPoint& b, const PlanPoint& c, double r) {
        double lo = 0, hi = 1;
        for (int it = 0; it < 40; ++it) {
            const double mid = (lo + hi) / 2;
            (std::hypot(a.x + mid * (b.x - a.x) - c.x, a.y + mid * (b.y - a.y) - c.y) >= r ? lo
                                                                                           : hi) =
                mid;
        }
        return lo;
    };
    unsigned long long seed = 12345;
    const auto uniform = [&] {  // in [0, 1)
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    int tried = 0;
    for (int n = 0; n < 60000; ++n) {
        const double r = 0.3 + 1.2 * uniform();
        const PlanPoint c{500 * uniform(), 40 * uniform()};
        // b inside the circle, a outside it: at any distance, or within a hair of it.
        const double angleIn = 6.283185307179586 * uniform();
        const double depth = n % 5 == 0 ? 1e-12 * uniform() : r * uniform();
        const PlanPoint b{c.x + (r - depth) * std::cos(angleIn),
                          c.y + (r - depth) * std::sin(angleIn)};
        const double angleOut = 6.283185307179586 * uniform();
        const double beyond =
            n % 7 == 0 ? 1e-12 * uniform() : (n % 3 == 0 ? 0.01 : 2.0) * uniform();
        const PlanPoint a{c.x + (r + beyond) * std::cos(angleOut),
                          c.y + (r + beyond) * std::sin(angleOut)};
        if (std::hypot(a.x - c.x, a.y - c.y) < r || std::hypot(b.x - c.x, b.y - c.y) >= r) {
            continue;
        }
        ++tried;
        ASSERT_EQ(halved(a, b, c, r), CircleEntry(a, b, c, r))
            << "n " << n << ": a " << a.x << "," << a.y << " b " << b.x << "," << b.y << " centre "
            << c.x << "," << c.y << " radius " << r;
    }
    EXPECT_GT(tried, 30000);
}

}  // namespace
