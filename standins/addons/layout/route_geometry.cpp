#include "standins/addons/layout/route_geometry.h"

#include <algorithm>
#include <cmath>

bool StretchThrough(const PlanPoint& a, const PlanPoint& b, const PlanRect& r) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - r.left, r.right - a.x, a.y - r.bottom, r.top - a.y};
    double t0 = 0, t1 = 1;
    for (int n = 0; n < 4; ++n) {
        if (p[n] == 0) {
            // Parallel to this side: through only strictly within it.
            if (q[n] <= 0) {
                return false;
            }
            continue;
        }
        const double t = q[n] / p[n];
        if (p[n] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    return t0 < t1;
}

bool StretchesCross(const PlanPoint& a, const PlanPoint& b, const PlanPoint& c, const PlanPoint& d,
                    PlanPoint& at) {
    const auto side = [](const PlanPoint& o, const PlanPoint& p, const PlanPoint& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b);
    const double d3 = side(a, b, c), d4 = side(a, b, d);
    // Each stretch has the other's ends strictly on either side of it.
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) ||
        !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return false;
    }
    const double t = d1 / (d1 - d2);
    at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return true;
}

bool AtLeast(const PlanPoint& p, const PlanPoint& from, double distance) {
    const double dx = p.x - from.x, dy = p.y - from.y;
    const double squared = dx * dx + dy * dy, least = distance * distance;
    if (squared > least * (1 + 1e-9)) {
        return true;
    }
    if (squared < least * (1 - 1e-9)) {
        return false;
    }
    return std::hypot(dx, dy) >= distance;
}

double CircleEntry(const PlanPoint& a, const PlanPoint& b, const PlanPoint& centre, double radius) {
    const auto out = [&](double t) {
        return AtLeast({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, centre, radius);
    };
    double lo = 0, hi = 1;
    int halvings = 40;
    // Along the stretch, the square of the distance less the radius's is the parabola
    // A t^2 + 2 B t + C, which the stretch enters the circle at its first root. Where the
    // parabola stays further than kClear from zero a step of 2^-24 away from that root, and at
    // b, no rounding (far less than kClear) can make a point of the first 24 halvings fall on
    // the other side from where it stands: they come to the step around the root.
    constexpr double kStep = 1.0 / (1 << 24);
    constexpr double kClear = 1e-11;  // square inches
    const double dx = b.x - a.x, dy = b.y - a.y, fx = a.x - centre.x, fy = a.y - centre.y;
    const double A = dx * dx + dy * dy, B = fx * dx + fy * dy;
    const double C = fx * fx + fy * fy - radius * radius;
    const double disc = B * B - A * C;
    const double bx = b.x - centre.x, by = b.y - centre.y;
    if (A > 0 && disc > 0 && kStep * (2 * std::sqrt(disc) - A * kStep) > kClear &&
        radius * radius - (bx * bx + by * by) > kClear) {
        const double root = (-B - std::sqrt(disc)) / A;
        const double from = std::floor(root / kStep) * kStep;
        if (from >= 0 && from + kStep <= 1 && (from == 0 || out(from)) && !out(from + kStep)) {
            lo = from;
            hi = from + kStep;
            halvings = 16;
        }
    }
    for (int it = 0; it < halvings; ++it) {
        const double mid = (lo + hi) / 2;
        (out(mid) ? lo : hi) = mid;
    }
    return lo;
}

int RouteCrossings(const std::vector<std::vector<PlanPoint>>& routes, double margin) {
    std::vector<PlanRect> bounds(routes.size(), PlanRect{1e300, 1e300, -1e300, -1e300});
    for (std::size_t i = 0; i < routes.size(); ++i) {
        for (const PlanPoint& p : routes[i]) {
            bounds[i] = {std::min(bounds[i].left, p.x), std::min(bounds[i].bottom, p.y),
                         std::max(bounds[i].right, p.x), std::max(bounds[i].top, p.y)};
        }
    }
    const auto nearEnd = [margin](const std::vector<PlanPoint>& r, const PlanPoint& at) {
        return std::hypot(at.x - r.front().x, at.y - r.front().y) <= margin ||
               std::hypot(at.x - r.back().x, at.y - r.back().y) <= margin;
    };
    const auto cross = [&](const std::vector<PlanPoint>& r, const std::vector<PlanPoint>& s) {
        for (std::size_t j = 1; j < r.size(); ++j) {
            const double left = std::min(r[j - 1].x, r[j].x), right = std::max(r[j - 1].x, r[j].x);
            const double bottom = std::min(r[j - 1].y, r[j].y), top = std::max(r[j - 1].y, r[j].y);
            for (std::size_t k = 1; k < s.size(); ++k) {
                if (std::max(s[k - 1].x, s[k].x) < left || std::min(s[k - 1].x, s[k].x) > right ||
                    std::max(s[k - 1].y, s[k].y) < bottom || std::min(s[k - 1].y, s[k].y) > top) {
                    continue;
                }
                PlanPoint at;
                if (StretchesCross(r[j - 1], r[j], s[k - 1], s[k], at) && !nearEnd(r, at) &&
                    !nearEnd(s, at)) {
                    return true;
                }
            }
        }
        return false;
    };
    int pairs = 0;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        for (std::size_t j = i + 1; j < routes.size(); ++j) {
            const PlanRect& a = bounds[i];
            const PlanRect& b = bounds[j];
            if (routes[i].size() < 2 || routes[j].size() < 2 || a.right < b.left ||
                b.right < a.left || a.top < b.bottom || b.top < a.bottom) {
                continue;
            }
            pairs += cross(routes[i], routes[j]) ? 1 : 0;
        }
    }
    return pairs;
}
