// The rows of a Geometry section followed into paths: lines, arcs, polylines, NURBS and Bezier
// curves (in straight pieces) and ellipses.

#include <cmath>
#include <numbers>

#include "tests/drawing_check/shape_sheet.h"

namespace drawing_check::sheet {

namespace {

// Curves are followed in this many straight pieces a segment.
constexpr int kCurvePieces = 24;

// The numbers a function-like formula lists: "POLYLINE(0, 0, 1,2, 3,4)" -> 0 0 1 2 3 4.
std::optional<std::vector<double>> FormulaArguments(const std::string& formula,
                                                    std::string_view function) {
    // Reads from the first opening bracket to the last closing one. The name before it is compared
    // without spaces and equals signs, so "= NURBS (" still counts as NURBS, but the case of the
    // letters must match.
    const std::size_t open = formula.find('(');
    const std::size_t close = formula.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    std::string head = formula.substr(0, open);
    std::erase(head, ' ');
    std::erase(head, '=');
    if (head != function) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    std::string item;
    const auto flush = [&]() {
        std::erase(item, ' ');
        // An empty item is passed over, not read as zero: "1,,2" gives 1 2. That shifts the later
        // numbers, which is why callers check the count.
        if (item.empty()) {
            return true;
        }
        const std::optional<double> value = ParseNumber(item);
        if (!value) {
            return false;
        }
        numbers.push_back(*value);
        item.clear();
        return true;
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        if (formula[i] == ',') {
            if (!flush()) {
                return std::nullopt;
            }
        } else {
            item += formula[i];
        }
    }
    // The last number has no comma after it, so it is taken here.
    if (!flush()) {
        return std::nullopt;
    }
    return numbers;
}

// A point of a non-uniform rational B-spline by de Boor's algorithm.
Point NurbsPoint(const std::vector<Point>& points, const std::vector<double>& weights,
                 const std::vector<double>& knots, int degree, double t) {
    // The points read end at index k, which is n at most, so the caller must give at least degree
    // + 1 points, as many weights, and points + degree + 1 knots.
    const int n = static_cast<int>(points.size()) - 1;
    int k = degree;
    // Finds the knot span that holds t. The cap at n keeps a t at or past the end in the last
    // span. With degree 1, three points and knots 0 0 1 2 2, t = 1.5 stops at k = 2, so points 1
    // and 2 are blended, with alpha (1.5 - 1) / (2 - 1) = 0.5.
    while (k < n && t >= knots[static_cast<std::size_t>(k + 1)]) {
        ++k;
    }
    struct H {
        double x, y, w;
    };
    std::vector<H> d(static_cast<std::size_t>(degree + 1));
    for (int j = 0; j <= degree; ++j) {
        const auto& p = points[static_cast<std::size_t>(j + k - degree)];
        const double w = weights[static_cast<std::size_t>(j + k - degree)];
        // Coordinates are multiplied by their weight so that the blending below stays linear; the
        // division at the end undoes it.
        d[static_cast<std::size_t>(j)] = {p.x * w, p.y * w, w};
    }
    for (int r = 1; r <= degree; ++r) {
        // Runs downwards because d[j] needs d[j - 1] from the round before; upwards it would read
        // a value already replaced.
        for (int j = degree; j >= r; --j) {
            const double left = knots[static_cast<std::size_t>(j + k - degree)];
            const double right = knots[static_cast<std::size_t>(j + 1 + k - r)];
            // Repeated knots make a span of no width; alpha is then 0 instead of a division by
            // zero.
            const double alpha = right > left ? (t - left) / (right - left) : 0;
            H& a = d[static_cast<std::size_t>(j)];
            const H& b = d[static_cast<std::size_t>(j - 1)];
            a = {(1 - alpha) * b.x + alpha * a.x, (1 - alpha) * b.y + alpha * a.y,
                 (1 - alpha) * b.w + alpha * a.w};
        }
    }
    const H& h = d[static_cast<std::size_t>(degree)];
    return h.w != 0 ? Point{h.x / h.w, h.y / h.w} : Point{h.x, h.y};
}

// The point a fraction s of the way along the circular arc from a through m to b.
Point ArcPoint(Point a, Point m, Point b, double s) {
    // The centre c is that of the circle through the three points. d is zero when they lie on one
    // line, so a straight run must be sorted out before the call, as the ArcTo branch does with
    // its test of the bow.
    const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
    const double a2 = a.x * a.x + a.y * a.y;
    const double m2 = m.x * m.x + m.y * m.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const Point c{(a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
                  (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d};
    const double radius = Distance(a, c);
    const double tau = 2 * std::numbers::pi;
    const double start = std::atan2(a.y - c.y, a.x - c.x);
    const auto turn = [&](Point p) {
        // The angle from a anticlockwise to p, from 0 up to a full turn. Two turns are added first
        // because fmod keeps the sign of its argument and the difference may be negative.
        return std::fmod(std::atan2(p.y - c.y, p.x - c.x) - start + 2 * tau, tau);
    };
    // Anticlockwise when the middle comes before the end that way round, else clockwise.
    const double sweep = turn(m) <= turn(b) ? turn(b) : turn(b) - tau;
    // From (1, 0) to (-1, 0) through (0, 1) the middle is at a quarter turn and the end at a half,
    // so the sweep is +pi. Through (0, -1) the middle is at three quarters, past the end, and the
    // sweep is pi - 2 pi = -pi.
    const double angle = start + sweep * s;
    return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
}

}  // namespace

// Walks the rows with a pen: at is where it stands, and current gathers the points drawn since the
// last move. Until the end all points are in the shape's own coordinates. On a row it cannot
// follow it returns false at once, and paths may then hold finished figures not yet turned to page
// coordinates, so the caller must not use them. Both vectors should come in empty, since the last
// loop converts whatever paths holds.
bool FollowGeometry(const Geometry& g, const Frame& f, std::vector<Path>& paths,
                    std::vector<bool>& closed, std::string& why) {
    Path current;
    Point at{0, 0};
    const auto finish = [&]() {
        // A move with nothing drawn after it leaves no path. The entries of closed go in step with
        // those of paths, so the two are pushed together.
        if (current.size() >= 2) {
            const bool isClosed = Distance(current.front(), current.back()) < 1e-9;
            paths.push_back(current);
            closed.push_back(isClosed);
        }
        current.clear();
    };
    const auto lineTo = [&](Point p) {
        // The starting point is added only when something is drawn, so drawing can go on from at
        // after a finished figure without a new move.
        if (current.empty()) {
            current.push_back(at);
        }
        current.push_back(p);
        at = p;
    };
    for (const GeometryRow& row : g.rows) {
        const double x = Number(row.cells, "X", 0);
        const double y = Number(row.cells, "Y", 0);
        const std::string& t = row.type;
        if (t == "MoveTo" || t == "RelMoveTo") {
            finish();
            // The relative rows give fractions of the frame: X = 0.5 in a frame 2 wide stands at
            // 1.
            at = t == "MoveTo" ? Point{x, y} : Point{x * f.width, y * f.height};
        } else if (t == "LineTo") {
            lineTo({x, y});
        } else if (t == "RelLineTo") {
            lineTo({x * f.width, y * f.height});
        } else if (t == "ArcTo") {
            // A circular arc to (x, y) whose middle stands the bow A off the chord's middle: a
            // positive bow to the right of the way from start to end (the arc runs
            // anticlockwise about its centre).
            const Point start = at;
            const Point end{x, y};
            const double bow = Number(row.cells, "A", 0);
            const double chord = Distance(start, end);
            // Without a bow the three points lie on one line and have no circle, and without a
            // chord there is no direction to divide out; both become a straight line.
            if (std::abs(bow) < 1e-9 || chord < 1e-12) {
                lineTo(end);
                continue;
            }
            // The unit vector to the right of the way. From (0, 0) to (2, 0) with a bow of 1 it is
            // (0, -1), so the apex is (1, -1) and the arc hangs below the chord.
            const Point right{(end.y - start.y) / chord, -(end.x - start.x) / chord};
            const Point apex{(start.x + end.x) / 2 + right.x * bow,
                             (start.y + end.y) / 2 + right.y * bow};
            // lineTo moves at with each piece, so the arc is worked out from the copy in start.
            // The last piece takes end itself, so no rounding reaches the next row or the test for
            // a closed path.
            for (int i = 1; i <= kCurvePieces; ++i) {
                lineTo(i == kCurvePieces
                           ? end
                           : ArcPoint(start, apex, end, static_cast<double>(i) / kCurvePieces));
            }
        } else if (t == "PolylineTo") {
            const auto found = row.cells.find("A");
            std::optional<std::vector<double>> args;
            if (found != row.cells.end()) {
                args = FormulaArguments(
                    found->second.formula.empty() ? found->second.value : found->second.formula,
                    "POLYLINE");
            }
            // Two flags come first and the rest must be pairs, so an odd count cannot be read. The
            // two flags alone are accepted and give just the line to (x, y).
            if (!args || args->size() < 2 || args->size() % 2 != 0) {
                why = "a PolylineTo row whose POLYLINE formula cannot be read";
                return false;
            }
            // A flag of 0 makes that coordinate a fraction of the frame; with another value it is
            // taken as it stands. In a frame 2 wide and 1 high, the numbers 0 0 1 2 3 4 give the
            // points (2, 2) and (6, 4).
            const bool relX = (*args)[0] == 0;
            const bool relY = (*args)[1] == 0;
            for (std::size_t i = 2; i + 1 < args->size(); i += 2) {
                lineTo({relX ? (*args)[i] * f.width : (*args)[i],
                        relY ? (*args)[i + 1] * f.height : (*args)[i + 1]});
            }
            // The formula lists only the points between; the end of the row is in its own X and Y
            // cells.
            lineTo({x, y});
        } else if (t == "NURBSTo") {
            const auto found = row.cells.find("E");
            std::optional<std::vector<double>> args;
            if (found != row.cells.end()) {
                args = FormulaArguments(
                    found->second.formula.empty() ? found->second.value : found->second.formula,
                    "NURBS");
            }
            // Four leading numbers (last knot, degree, two flags) are followed by groups of four:
            // x, y, knot, weight. So 4, 8 or 12 numbers can be read, but not 10.
            if (!args || args->size() < 4 || (args->size() - 4) % 4 != 0) {
                why = "a NURBSTo row whose NURBS formula cannot be read";
                return false;
            }
            const double lastKnot = (*args)[0];
            const int degree = static_cast<int>((*args)[1]);
            const bool relX = (*args)[2] == 0;
            const bool relY = (*args)[3] == 0;
            // The first control point is where the pen stands, with its knot in C and its weight
            // in D; the formula holds the inner ones, and the row's X, Y, A and B hold the last.
            // The three lists must be filled in the same order, since NurbsPoint pairs points and
            // weights by index.
            std::vector<Point> points = {at};
            std::vector<double> knots = {Number(row.cells, "C", 0)};
            std::vector<double> weights = {Number(row.cells, "D", 1)};
            for (std::size_t i = 4; i + 3 < args->size(); i += 4) {
                points.push_back({relX ? (*args)[i] * f.width : (*args)[i],
                                  relY ? (*args)[i + 1] * f.height : (*args)[i + 1]});
                knots.push_back((*args)[i + 2]);
                weights.push_back((*args)[i + 3]);
            }
            points.push_back({x, y});
            knots.push_back(Number(row.cells, "A", 0));
            weights.push_back(Number(row.cells, "B", 1));
            knots.push_back(lastKnot);
            // The knots listed are one a control point and the last; the curve is clamped at
            // both ends, so the first and last knots repeat to the degree's count.
            std::vector<double> full(static_cast<std::size_t>(degree), knots.front());
            full.insert(full.end(), knots.begin(), knots.end());
            full.insert(full.end(), static_cast<std::size_t>(std::max(0, degree - 1)), lastKnot);
            if (degree < 1 || full.size() != points.size() + static_cast<std::size_t>(degree) + 1) {
                why = "a NURBSTo row whose knots do not match its control points";
                return false;
            }
            const double t0 = knots.front();
            // Steps evenly through the knot range, 24 pieces a control point, so two points give
            // 48.
            const double pieces = kCurvePieces * static_cast<double>(points.size());
            for (int i = 1; i <= static_cast<int>(pieces); ++i) {
                const double u = t0 + (lastKnot - t0) * i / pieces;
                // The final piece takes the row's end exactly. The others are held just below the
                // last knot, so that they fall inside the last span.
                lineTo(i == static_cast<int>(pieces) ? Point{x, y}
                                                     : NurbsPoint(points, weights, full, degree,
                                                                  std::min(u, lastKnot - 1e-12)));
            }
        } else if (t == "RelCubBezTo") {
            // Copied, because lineTo moves at while the curve is still being worked out from its
            // start.
            const Point p0 = at;
            const Point p1{Number(row.cells, "A", 0) * f.width,
                           Number(row.cells, "B", 0) * f.height};
            const Point p2{Number(row.cells, "C", 0) * f.width,
                           Number(row.cells, "D", 0) * f.height};
            const Point p3{x * f.width, y * f.height};
            for (int i = 1; i <= kCurvePieces; ++i) {
                // The four points are mixed by the cubic Bernstein weights: at s = 0.5 they are
                // 1/8, 3/8, 3/8 and 1/8. At the last step r is 0, so the curve ends on p3 itself.
                const double s = static_cast<double>(i) / kCurvePieces;
                const double r = 1 - s;
                lineTo({r * r * r * p0.x + 3 * r * r * s * p1.x + 3 * r * s * s * p2.x +
                            s * s * s * p3.x,
                        r * r * r * p0.y + 3 * r * r * s * p1.y + 3 * r * s * s * p2.y +
                            s * s * s * p3.y});
            }
        } else if (t == "Ellipse") {
            // An ellipse is a figure of its own, so the path being drawn is ended first. The pen
            // stays where it was.
            finish();
            const Point c{x, y};
            const Point a{Number(row.cells, "A", 0), Number(row.cells, "B", 0)};
            const Point b{Number(row.cells, "C", 0), Number(row.cells, "D", 0)};
            Path ellipse;
            // Angle 0 gives a and a quarter turn gives b. Mixing the two half axes as vectors lets
            // the ellipse be tilted without a separate rotation. The loop makes 49 points for 48
            // pieces.
            for (int i = 0; i <= kCurvePieces * 2; ++i) {
                const double angle = 2 * std::numbers::pi * i / (kCurvePieces * 2);
                ellipse.push_back(
                    {c.x + (a.x - c.x) * std::cos(angle) + (b.x - c.x) * std::sin(angle),
                     c.y + (a.y - c.y) * std::cos(angle) + (b.y - c.y) * std::sin(angle)});
            }
            // The sine of a full turn is not quite zero in floating point, so the last point is
            // set to the first to close the outline exactly.
            ellipse.back() = ellipse.front();
            paths.push_back(ellipse);
            closed.push_back(true);
        } else {
            why = "a geometry row of the kind \"" + t + "\", which the checker does not follow";
            return false;
        }
    }
    // No move follows the last figure, so it is ended here.
    finish();
    // Left to the end because the rows above build on one another in the shape's own coordinates,
    // with the frame's width and height as their scale.
    for (Path& path : paths) {
        for (Point& p : path) {
            p = f.ToPage(p);
        }
    }
    return true;
}

}  // namespace drawing_check::sheet
