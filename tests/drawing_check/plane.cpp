/*
 * Measures how paths and polygons lie to one another, by plain functions that keep no state. Most
 * of it rests on three tests: where two segments meet, how far a point is from a segment, and
 * whether a point is inside an outline. LengthInside cuts a path at the outline and sorts the
 * pieces with these, and Overlap is built on it. Cross and LengthOnTop share the work on two
 * paths: the first looks for a change of side at a meeting point, the second for stretches that
 * run nearly parallel and close together. Polygons are closed by wrapping the index round, while
 * paths stop at their last point.
 */
#include "tests/drawing_check/plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drawing_check {

namespace {

double Cross2(Point o, Point a, Point b) {
    // Positive when b lies to the left of the way from o to a, negative to the right, zero on the
    // line: o (0, 0), a (1, 0) and b (0, 1) give 1. Cross uses only the sign.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The parameter along a-b at which it meets c-d, when the two segments meet at one point.
bool SegmentHit(Point a, Point b, Point c, Point d, double& t, double& u) {
    const double rx = b.x - a.x;
    const double ry = b.y - a.y;
    const double sx = d.x - c.x;
    const double sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    // Parallel segments, even ones lying on each other, and those of no length count as not
    // meeting. t and u are then left as they were.
    if (std::abs(denominator) < 1e-15) {
        return false;
    }
    // Solves a + t (b - a) = c + u (d - c). For (0, 0)-(2, 0) and (1, -1)-(1, 1) the denominator
    // is 4 and both t and u are 2 / 4 = 0.5. They are also written when the lines meet outside the
    // segments, so use them only on true.
    t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

Point Along(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double DistanceToOutline(const Polygon& polygon, Point p) {
    // Stays infinite for a polygon without corners, which Contains then takes as too far away.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    }
    return best;
}

// Whether p lies inside the polygon farther than margin from its outline.
bool DeepInside(const Polygon& polygon, Point p, double margin) {
    return Inside(polygon, p) && DistanceToOutline(polygon, p) > margin;
}

double SegmentDistance(Point a, Point b, Point c, Point d) {
    double t = 0;
    double u = 0;
    if (SegmentHit(a, b, c, d, t, u)) {
        return 0;
    }
    // When two segments do not meet, the least distance is reached at an end of one of them, so
    // the four ends are enough. This also covers the parallel ones SegmentHit turns down.
    return std::min({DistanceToSegment(a, c, d), DistanceToSegment(b, c, d),
                     DistanceToSegment(c, a, b), DistanceToSegment(d, a, b)});
}

}  // namespace

double Distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double PathLength(const Path& path) {
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += Distance(path[i - 1], path[i]);
    }
    return length;
}

double DistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    // The foot of the perpendicular from p, as a fraction of a-b; a segment of no length is
    // measured as the point a. The clamp keeps the foot on the segment: for p (3, 1) and (0,
    // 0)-(2, 0), t is 1.5, becomes 1, and the distance is that to (2, 0), about 1.41.
    double t = squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(p, Along(a, b, t));
}

bool Inside(const Polygon& polygon, Point p) {
    bool inside = false;
    // j is the corner before i, starting with the last one to take in the closing side. For an
    // empty polygon size() - 1 wraps round, but the loop does not run.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // Counts the sides met by a ray from p to the right. Taking > on both ends counts a corner
        // at the height of p once, not twice, and leaves out level sides, so the division never
        // has a zero below it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

double LengthInside(const Path& path, const Polygon& polygon, double margin) {
    if (polygon.size() < 3) {
        return 0;
    }
    double inside = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Point a = path[i - 1];
        const Point b = path[i];
        const double length = Distance(a, b);
        if (length <= 0) {
            continue;
        }
        // Cut the segment where it meets the outline, then judge each piece by its middle.
        std::vector<double> cuts = {0, 1};
        // A path from (-1, 0.5) to (2, 0.5) through the unit square is cut at 0, 1/3, 2/3 and 1.
        // Only the middle piece has its middle inside, and it adds 1/3 of 3, which is 1.
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            double t = 0;
            double u = 0;
            if (SegmentHit(a, b, polygon[k], polygon[(k + 1) % polygon.size()], t, u)) {
                cuts.push_back(t);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t c = 1; c < cuts.size(); ++c) {
            const double t0 = cuts[c - 1];
            const double t1 = cuts[c];
            // A segment through a corner meets two sides at the same place, which leaves a piece
            // of no length.
            if (t1 <= t0) {
                continue;
            }
            if (DeepInside(polygon, Along(a, b, (t0 + t1) / 2), margin)) {
                // The margin makes no cuts of its own: a piece counts with its full length or not
                // at all.
                inside += (t1 - t0) * length;
            }
        }
    }
    return inside;
}

bool Overlap(const Polygon& a, const Polygon& b, double margin) {
    if (a.size() < 3 || b.size() < 3) {
        return false;
    }
    const auto closed = [](const Polygon& p) {
        // LengthInside takes an open path, so the first corner is repeated to bring in the closing
        // side.
        Path path(p);
        path.push_back(p.front());
        return path;
    };
    // Some of either outline runs inside the other, or one lies wholly in the other.
    return LengthInside(closed(a), b, margin) > margin ||
           LengthInside(closed(b), a, margin) > margin || DeepInside(b, a.front(), margin) ||
           DeepInside(a, b.front(), margin);
}

bool Contains(const Polygon& outer, const Polygon& inner, double margin) {
    for (const Point& p : inner) {
        // A corner outside is let through when it is near enough to the outline, which also
        // settles points on the outline, where Inside may answer either way.
        if (!Inside(outer, p) && DistanceToOutline(outer, p) > margin) {
            return false;
        }
    }
    // An inner figure without corners is not contained.
    return !inner.empty();
}

bool Cross(const Path& a, const Path& b, double margin) {
    if (a.size() < 2 || b.size() < 2) {
        return false;
    }
    // A meeting within margin of one of these four points is a joint or a touch, not a crossing.
    const Point ends[] = {a.front(), a.back(), b.front(), b.back()};
    for (std::size_t i = 1; i < a.size(); ++i) {
        for (std::size_t j = 1; j < b.size(); ++j) {
            double t = 0;
            double u = 0;
            if (!SegmentHit(a[i - 1], a[i], b[j - 1], b[j], t, u)) {
                continue;
            }
            const Point hit = Along(a[i - 1], a[i], t);
            bool nearEnd = false;
            for (const Point& end : ends) {
                nearEnd = nearEnd || Distance(hit, end) <= margin;
            }
            if (nearEnd) {
                continue;
            }
            // The path met inside one of its segments is straight there: the other passes
            // through it when the points before and after the meeting lie on either side.
            constexpr double kEnd = 1e-9;
            // The point the path comes from. When the meeting is at the start of segment k, that
            // start lies on the other path and shows no side, so the point one segment earlier is
            // used, if there is one.
            const auto before = [](const Path& p, std::size_t k, double at) {
                return at > kEnd ? p[k - 1] : (k >= 2 ? p[k - 2] : p[k - 1]);
            };
            // The same at the other end, with the point one segment later. A corner of the path
            // lying on the other is met by two segments, and both look at the same neighbours.
            const auto after = [](const Path& p, std::size_t k, double at) {
                return at < 1 - kEnd ? p[k] : (k + 1 < p.size() ? p[k + 1] : p[k]);
            };
            double sides = 0;
            if (u > kEnd && u < 1 - kEnd) {
                // The product is negative only when the two points lie on opposite sides. For (-1,
                // 0)-(1, 0) against (0, -1)-(0, 1) the values are 2 and -2, so the product is -4.
                // A path that touches and turns back gives a positive one.
                sides = Cross2(b[j - 1], b[j], before(a, i, t)) *
                        Cross2(b[j - 1], b[j], after(a, i, t));
            } else if (t > kEnd && t < 1 - kEnd) {
                sides = Cross2(a[i - 1], a[i], before(b, j, u)) *
                        Cross2(a[i - 1], a[i], after(b, j, u));
            }
            if (sides < 0) {
                return true;
            }
        }
    }
    return false;
}

double LengthOnTop(const Path& a, const Path& b, double tolerance) {
    double total = 0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const Point p = a[i - 1];
        const Point q = a[i];
        const double length = Distance(p, q);
        if (length <= 0) {
            continue;
        }
        // With a unit vector along p-q, the products below are lengths in the units of the points,
        // so they compare directly with tolerance and length.
        const double ux = (q.x - p.x) / length;
        const double uy = (q.y - p.y) / length;
        // The stretches of p-q that some segment of b runs along, as intervals along p-q.
        std::vector<std::pair<double, double>> covered;
        for (std::size_t j = 1; j < b.size(); ++j) {
            const Point r = b[j - 1];
            const Point s = b[j];
            const double other = Distance(r, s);
            if (other <= 0) {
                continue;
            }
            // The sine of the angle between the two segments; its absolute value lets opposite
            // directions count as well.
            const double parallel = std::abs(ux * (s.y - r.y) - uy * (s.x - r.x)) / other;
            if (parallel > 0.02) {
                continue;  // more than about a degree apart
            }
            // How far both ends of r-s stand from the line through p-q. Both must be within
            // tolerance, so a segment that drifts away is left out as a whole.
            const double offR = std::abs((r.x - p.x) * uy - (r.y - p.y) * ux);
            const double offS = std::abs((s.x - p.x) * uy - (s.y - p.y) * ux);
            if (offR > tolerance || offS > tolerance) {
                continue;
            }
            double from = (r.x - p.x) * ux + (r.y - p.y) * uy;
            double to = (s.x - p.x) * ux + (s.y - p.y) * uy;
            // A segment of b running the other way gives its ends in reverse order.
            if (from > to) {
                std::swap(from, to);
            }
            // Only the part beside p-q itself counts, not what lies beyond its ends.
            from = std::max(from, 0.0);
            to = std::min(to, length);
            if (to > from) {
                covered.emplace_back(from, to);
            }
        }
        std::sort(covered.begin(), covered.end());
        // Starts below any interval, since they begin at 0 or later. Sorted by their start, the
        // intervals are joined in one pass so that shared parts count once: 0 to 2 and 1 to 3 add
        // 2 and then 1, not 4.
        double reach = -1;
        for (const auto& [from, to] : covered) {
            const double start = std::max(from, reach);
            if (to > start) {
                total += to - start;
                reach = to;
            }
        }
    }
    return total;
}

double DistanceBetween(const Polygon& polygon, const Path& path) {
    if (path.empty() || polygon.empty()) {
        return std::numeric_limits<double>::infinity();
    }
    // Testing the first point is enough: a path that starts outside and goes in must meet the
    // outline, and SegmentDistance gives 0 there.
    if (polygon.size() >= 3 && Inside(polygon, path.front())) {
        return 0;
    }
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Point c = polygon[k];
        const Point d = polygon[(k + 1) % polygon.size()];
        // A path of one point has no segments, so the loop below would leave the distance
        // infinite.
        if (path.size() == 1) {
            best = std::min(best, DistanceToSegment(path.front(), c, d));
        }
        for (std::size_t i = 1; i < path.size(); ++i) {
            best = std::min(best, SegmentDistance(path[i - 1], path[i], c, d));
        }
    }
    return best;
}

Bounds BoundsOf(const std::vector<Point>& points) {
    Bounds b;
    if (points.empty()) {
        return b;
    }
    // Starts from the first point, not from zero, or the rectangle would take in the origin: the
    // points (2, 3) and (4, 5) would get a left of 0 instead of 2.
    b.left = b.right = points.front().x;
    b.bottom = b.top = points.front().y;
    for (const Point& p : points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

}  // namespace drawing_check
