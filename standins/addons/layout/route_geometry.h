#pragma once
// Straight stretches of the routes of a page, against boxes and against each other: what the
// layout stage asks when it spreads the ends of routes, places labels beside them and judges
// one layout of a page against another.

#include <vector>

#include "standins/addons/layout/equipment_plan.h"

// An upright rectangle of the page, in inches.
struct PlanRect {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// Whether some of the straight stretch from a to b runs inside the rectangle (Liang and
// Barsky's clipping). A stretch that only touches the outline, or runs along it, does not pass
// through; a stretch of no length passes through when its point lies inside.
bool StretchThrough(const PlanPoint& a, const PlanPoint& b, const PlanRect& r);

// Whether the straight stretches ab and cd pass through each other, and where; stretches that
// only touch, or lie along each other, do not.
bool StretchesCross(const PlanPoint& a, const PlanPoint& b, const PlanPoint& c, const PlanPoint& d,
                    PlanPoint& at);

// Whether p is at least that far from `from`, exactly as std::hypot tells (asked only where the
// squares of the distances are too close to tell).
bool AtLeast(const PlanPoint& p, const PlanPoint& from, double distance);

// Where the straight stretch from a, at least the radius from the centre, to b, nearer, comes
// within the radius: the fraction of the way from a that halving the stretch forty times finds
// (a multiple of 2^-40 whose point AtLeast finds at the radius, the next one's within it). The
// circle's crossing, solved, lets the halving start where its first 24 halvings would have
// brought it, wherever the stretch crosses the circle too steeply for rounding to decide
// otherwise.
double CircleEntry(const PlanPoint& a, const PlanPoint& b, const PlanPoint& centre, double radius);

// How many pairs of the routes cross each other, a pair counted once however often its routes
// cross; a meeting within `margin` of an end of either route (where routes join one box) is not
// a crossing.
int RouteCrossings(const std::vector<std::vector<PlanPoint>>& routes, double margin);
