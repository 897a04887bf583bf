#pragma once
// Plane geometry for judging a drawing: points, polylines and polygons in page inches, and the
// few measures the checker needs (how much of a path runs inside an outline, whether two paths
// cross or run on top of each other, how far apart two figures are). A polygon is a closed
// outline given by its corners, the last joined back to the first.

#include <vector>

namespace drawing_check {

struct Point {
    double x = 0;
    double y = 0;
};

using Path = std::vector<Point>;     // an open polyline
using Polygon = std::vector<Point>;  // a closed outline

inline constexpr double kPoint = 1.0 / 72.0;  // one typographic point, in inches

double Distance(Point a, Point b);
double PathLength(const Path& path);

// Whether p lies inside the polygon (even-odd rule); a point on the outline is neither in nor
// out, so answer for points clearly off it.
bool Inside(const Polygon& polygon, Point p);

// How much of the path lies inside the polygon, farther than margin from its outline.
double LengthInside(const Path& path, const Polygon& polygon, double margin);

// Whether two figures share an area deeper than margin: some part of one lies inside the other
// by more than margin, or their outlines cross with more than margin of each on either side.
bool Overlap(const Polygon& a, const Polygon& b, double margin);

// Whether every corner of inner lies inside outer or on its outline (within margin).
bool Contains(const Polygon& outer, const Polygon& inner, double margin);

// Whether two paths cross: a point where each passes from one side of the other to its other
// side, at least margin from either path's ends. Touching, or meeting at an end, is no crossing.
bool Cross(const Path& a, const Path& b, double margin);

// The length along which two paths run on top of each other: within tolerance of each other and
// in the same or the opposite direction.
double LengthOnTop(const Path& a, const Path& b, double tolerance);

// The least distance between a polygon's outline or inside and a path (0 when they meet).
double DistanceBetween(const Polygon& polygon, const Path& path);

// The distance from a point to a segment.
double DistanceToSegment(Point p, Point a, Point b);

// The smallest rectangle, sides along the axes, that holds the points.
struct Bounds {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};
Bounds BoundsOf(const std::vector<Point>& points);

}  // namespace drawing_check
