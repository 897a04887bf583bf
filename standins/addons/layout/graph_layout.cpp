#include "standins/addons/layout/graph_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standins/addons/layout/engine_worker.h"
#include "standins/addons/layout/graph_engine.h"
#include "standins/addons/layout/label_placement.h"
#include "standins/addons/layout/route_geometry.h"
#include "standins/addons/layout/text_room.h"

namespace {

constexpr double kPoints = 72.0;
constexpr double kFreeNodeInches = 0.3;
constexpr double kLabelGapPoints = 2.0;  // between a stream's own text and its composition
constexpr double kLinePadPoints = 3.0;   // between a route and the room of its labels
constexpr int kBezierSteps = 6;          // straight segments a curve of the route becomes

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// An empty cell of a fixed size, in points.
std::string Cell(double widthPoints, double heightPoints, const char* port) {
    return std::string("<TD FIXEDSIZE=\"TRUE\" WIDTH=\"") + Num(std::max(1.0, widthPoints)) +
           "\" HEIGHT=\"" + Num(std::max(1.0, heightPoints)) + "\"" +
           (port != nullptr ? std::string(" PORT=\"") + port + "\"" : std::string()) + "></TD>";
}

std::string Table(const std::string& rows) {
    return "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\">" + rows +
           "</TABLE>";
}

// The room of a box's text beside the box, as the drawing places it (none over the box).
TextRoom BoxTextRoom(const PlanBox& b) {
    return b.labelPos == 4 ? TextRoom{} : TextBlockRoom(b.text, b.fontSize, kBoxTextSlackPoints);
}

std::string BoxLabel(const PlanBox& b) {
    const double w = b.width * kPoints, h = b.height * kPoints;
    const TextRoom t = BoxTextRoom(b);
    const double tw = t.width * kPoints, th = t.height * kPoints;
    if (t.width <= 0) {
        return Table("<TR>" + Cell(w, h, "b") + "</TR>");
    }
    switch (b.labelPos) {
        case 1:
            return Table("<TR>" + Cell(tw, th, nullptr) + "</TR><TR>" + Cell(w, h, "b") + "</TR>");
        case 2:
            return Table("<TR>" + Cell(tw, th, nullptr) + Cell(w, h, "b") + "</TR>");
        case 3:
            return Table("<TR>" + Cell(w, h, "b") + Cell(tw, th, nullptr) + "</TR>");
        default:
            return Table("<TR>" + Cell(w, h, "b") + "</TR><TR>" + Cell(tw, th, nullptr) + "</TR>");
    }
}

// Where a box stands in its node: the offset of the box's centre from the node's, inches.
PlanPoint BoxOffset(const PlanBox& b, double nodeWidth, double nodeHeight) {
    if (BoxTextRoom(b).width <= 0) {
        return {};
    }
    switch (b.labelPos) {
        case 1:
            return {0, -(nodeHeight - b.height) / 2};
        case 2:
            return {(nodeWidth - b.width) / 2, 0};
        case 3:
            return {-(nodeWidth - b.width) / 2, 0};
        default:
            return {0, (nodeHeight - b.height) / 2};
    }
}

// The room a connector's labels take, and the room given to the engine for them.
void SizeConnectorLabel(PlanConnector& c, const COptions& o) {
    const CStreamOptions& so = o.m_streams[c.kind];
    const TextRoom own = StreamTextRoom(c.label, so.m_font_size);
    const TextRoom composition = CompositionRoom(c.composition, CompositionFontSize(so));
    c.labelWidth = std::max(own.width, composition.width);
    c.labelHeight = own.height + composition.height +
                    (own.height > 0 && composition.height > 0 ? kLabelGapPoints / kPoints : 0);
    if (c.labelHeight > 0) {
        c.labelHeight += 2 * kLinePadPoints / kPoints;
    }
}

// The result of a run, as numbers, as the page is given them from the engine's answer:
// per box its centre; per connector its label's centre and its route's points.
struct Result {
    std::vector<PlanPoint> boxes;
    struct Route {
        PlanPoint label;
        std::vector<PlanPoint> points;
    };
    std::vector<Route> routes;

    std::vector<double> Flatten() const {
        std::vector<double> out;
        for (const PlanPoint& p : boxes) {
            out.insert(out.end(), {p.x, p.y});
        }
        for (const Route& r : routes) {
            out.insert(out.end(), {r.label.x, r.label.y, static_cast<double>(r.points.size())});
            for (const PlanPoint& p : r.points) {
                out.insert(out.end(), {p.x, p.y});
            }
        }
        return out;
    }
    static bool Unflatten(const std::vector<double>& in, std::size_t boxCount,
                          std::size_t routeCount, Result& result) {
        std::size_t i = 0;
        const auto take = [&](double& v) {
            if (i >= in.size()) {
                return false;
            }
            v = in[i++];
            return true;
        };
        result.boxes.assign(boxCount, {});
        for (PlanPoint& p : result.boxes) {
            if (!take(p.x) || !take(p.y)) {
                return false;
            }
        }
        result.routes.assign(routeCount, {});
        for (Route& r : result.routes) {
            double n = 0;
            if (!take(r.label.x) || !take(r.label.y) || !take(n) || n < 0 || n > 1e6) {
                return false;
            }
            r.points.resize(static_cast<std::size_t>(n));
            for (PlanPoint& p : r.points) {
                if (!take(p.x) || !take(p.y)) {
                    return false;
                }
            }
        }
        return i == in.size();
    }
};

// The moment that many seconds from now.
std::chrono::steady_clock::time_point SecondsFromNow(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds));
}

// The labels of a page's nodes and edges as the engine is handed them: the same in either order
// the page is handed over in, so made once a page.
struct PageLabels {
    std::vector<std::string> boxes;
    std::vector<std::string> connectors;  // empty for a connector without labels
};

PageLabels LabelsOf(const PlanPage& page) {
    PageLabels labels;
    for (const PlanBox& b : page.boxes) {
        labels.boxes.push_back(BoxLabel(b));
    }
    for (const PlanConnector& c : page.connectors) {
        labels.connectors.push_back(
            c.labelWidth > 0
                ? Table("<TR>" + Cell(c.labelWidth * kPoints, c.labelHeight * kPoints, nullptr) +
                        "</TR>")
                : std::string());
    }
    return labels;
}

// The recipe of a page's graph: each box a node, each connector an edge (from a small free node
// for a free end), clusters where asked for, and the engine's settings; its labels made here
// unless given.
class PageGraph {
public:
    PageGraph(const PlanPage& page, const COptions& o, const EngineSettings& settings, bool fixed,
              bool reversed = false, const PageLabels* given = nullptr)
        : m_page(page) {
        const PageLabels made = given == nullptr ? LabelsOf(page) : PageLabels{};
        const PageLabels& labels = given == nullptr ? made : *given;
        constexpr int root = 0;
        Set(root, "rankdir", "LR");
        Set(root, "splines", "true");
        Set(root, "nodesep", Num(std::max(0.05, o.m_alg_ll)));
        Set(root, "ranksep", Num(std::max(0.1, o.m_alg_as)));
        // Routing over fixed places keeps this much room around each box, less than half the
        // narrowest gap dot leaves, for boxes whose rooms touch make the router fall back to
        // straight lines.
        const double room = std::clamp(o.m_alg_ln * kPoints, 1.0, 4.0);
        Set(root, "sep", "+" + Num(room));
        Set(root, "esep", "+" + Num(room * 0.75));
        Set(root, "outputorder", "edgesfirst");
        int columns = 0;
        for (const PlanBox& b : page.boxes) {
            columns = std::max(columns, b.column + 1);
        }
        // dot takes the order of the columns' first arrangement from the order of the nodes
        // and edges.
        m_recipe.boxes.assign(page.boxes.size(), -1);
        m_recipe.edges.assign(page.connectors.size(), -1);
        for (std::size_t ii = 0; ii < page.boxes.size(); ++ii) {
            const std::size_t i = reversed ? page.boxes.size() - 1 - ii : ii;
            const PlanBox& b = page.boxes[i];
            int owner = root;
            if (!fixed && settings.clusters && columns > 1 && b.column >= 0) {
                auto cluster = m_clusters.find(b.column);
                if (cluster == m_clusters.end()) {
                    const std::string name = "cluster_" + std::to_string(b.column);
                    cluster = m_clusters.emplace(b.column, m_recipe.AddSubgraph(root, name)).first;
                    Set(cluster->second, "margin", Num(std::max(1.0, o.m_alg_as * kPoints / 4)));
                }
                owner = cluster->second;
            }
            const int node = m_recipe.AddNode(owner, "b" + std::to_string(i));
            Set(node, "shape", "plain");
            m_recipe.Set(node, "label", labels.boxes[i], true);
            if (fixed) {
                // The node's centre, from the box's and where the box stands in its node.
                const TextRoom t = BoxTextRoom(b);
                double nx = b.x, ny = b.y;
                if (t.width > 0) {
                    const double w = b.labelPos == 2 || b.labelPos == 3
                                         ? b.width + t.width
                                         : std::max(b.width, t.width);
                    const double h = b.labelPos == 2 || b.labelPos == 3
                                         ? std::max(b.height, t.height)
                                         : b.height + t.height;
                    const PlanPoint off = BoxOffset(b, w, h);
                    nx -= off.x;
                    ny -= off.y;
                }
                Set(node, "pos", Num(nx * kPoints) + "," + Num(ny * kPoints));
            }
            m_recipe.boxes[i] = node;
        }
        int nodes = static_cast<int>(page.boxes.size());
        for (std::size_t ii = 0; ii < page.connectors.size(); ++ii) {
            const std::size_t i = reversed ? page.connectors.size() - 1 - ii : ii;
            const PlanConnector& c = page.connectors[i];
            // A free end stands in the cluster of the box at the other end.
            const auto clusterOf = [&](int box) {
                if (box < 0) {
                    return root;
                }
                const auto it = m_clusters.find(page.boxes[static_cast<std::size_t>(box)].column);
                return it == m_clusters.end() ? root : it->second;
            };
            const int tail = c.from >= 0 ? m_recipe.boxes[static_cast<std::size_t>(c.from)]
                                         : FreeNode(i, true, fixed, clusterOf(c.to));
            const int head = c.to >= 0 ? m_recipe.boxes[static_cast<std::size_t>(c.to)]
                                       : FreeNode(i, false, fixed, clusterOf(c.from));
            nodes += (c.from < 0 ? 1 : 0) + (c.to < 0 ? 1 : 0);
            const int edge = m_recipe.AddEdge(tail, head, "e" + std::to_string(i));
            if (c.from >= 0) {
                Set(edge, "tailport", "b");
            }
            if (c.to >= 0) {
                Set(edge, "headport", "b");
            }
            if (!fixed && !labels.connectors[i].empty()) {
                m_recipe.Set(edge, "label", labels.connectors[i], true);
            }
            m_recipe.edges[i] = edge;
        }
        if (!fixed) {
            const DotLimits limits = DotLimitsFor(nodes, static_cast<int>(page.connectors.size()));
            m_limits = limits;
            Set(root, "mclimit", Num(limits.mclimit));
            if (limits.nslimit > 0) {
                Set(root, "nslimit", Num(limits.nslimit));
                Set(root, "nslimit1", Num(limits.nslimit));
            }
            Set(root, "searchsize", std::to_string(limits.searchsize));
            Set(root, "remincross", limits.remincross ? "true" : "false");
        }
    }

    const graph_engine::Recipe& recipe() const { return m_recipe; }
    const DotLimits& limits() const { return m_limits; }

    // The engine's places and routes, in inches from the lower left corner of the graph's
    // bounds, flattened as Result does, with the bounds' width and height last.
    std::vector<double> Read(const graph_engine::Layout& laid) const {
        const auto at = [&](const graph_engine::Layout::Point& p) {
            return PlanPoint{(p.x - laid.lowerLeft.x) / kPoints,
                             (p.y - laid.lowerLeft.y) / kPoints};
        };
        Result result;
        for (std::size_t i = 0; i < laid.boxes.size(); ++i) {
            const graph_engine::Layout::Box& node = laid.boxes[i];
            PlanPoint centre = at({node.x, node.y});
            const PlanPoint off = BoxOffset(m_page.boxes[i], node.width, node.height);
            result.boxes.push_back({centre.x + off.x, centre.y + off.y});
        }
        for (const graph_engine::Layout::Route& laidRoute : laid.routes) {
            Result::Route route;
            if (laidRoute.labelSet) {
                route.label = at(laidRoute.label);
            }
            if (laidRoute.startSet) {
                route.points.push_back(at(laidRoute.start));
            }
            const std::vector<graph_engine::Layout::Point>& p = laidRoute.controls;
            for (std::size_t k = 0; k + 3 < p.size(); k += 3) {
                if (k == 0) {
                    route.points.push_back(at(p[0]));
                }
                for (int s = 1; s <= kBezierSteps; ++s) {
                    const double t = static_cast<double>(s) / kBezierSteps, u = 1 - t;
                    const graph_engine::Layout::Point q{
                        u * u * u * p[k].x + 3 * u * u * t * p[k + 1].x +
                            3 * u * t * t * p[k + 2].x + t * t * t * p[k + 3].x,
                        u * u * u * p[k].y + 3 * u * u * t * p[k + 1].y +
                            3 * u * t * t * p[k + 2].y + t * t * t * p[k + 3].y};
                    route.points.push_back(at(q));
                }
            }
            if (laidRoute.endSet) {
                route.points.push_back(at(laidRoute.end));
            }
            result.routes.push_back(std::move(route));
        }
        // The graph's bounds, last.
        std::vector<double> out = result.Flatten();
        out.push_back((laid.upperRight.x - laid.lowerLeft.x) / kPoints);
        out.push_back((laid.upperRight.y - laid.lowerLeft.y) / kPoints);
        return out;
    }

private:
    void Set(int object, const char* name, const std::string& value) {
        m_recipe.Set(object, name, value);
    }

    int FreeNode(std::size_t connector, bool start, bool fixed, int owner) {
        const std::string name = "f" + std::to_string(connector) + (start ? "s" : "e");
        const int node = m_recipe.AddNode(owner, name);
        Set(node, "shape", "point");
        Set(node, "width", Num(0.02));
        Set(node, "label", "");
        if (fixed) {
            const PlanConnector& c = m_page.connectors[connector];
            const PlanPoint p = start ? c.route.front() : c.route.back();
            Set(node, "pos", Num(p.x * kPoints) + "," + Num(p.y * kPoints));
        } else {
            // Room for the free end's stub.
            Set(node, "height", Num(kFreeNodeInches));
        }
        return node;
    }

    const PlanPage& m_page;
    graph_engine::Recipe m_recipe;
    std::map<int, int> m_clusters;
    DotLimits m_limits;
};

EngineRun Apply(PlanPage& page, const EngineRun& run, const std::vector<double>& numbers,
                bool places) {
    EngineRun result = run;
    Result laid;
    std::vector<double> body = numbers;
    if (body.size() < 2) {
        result.ok = false;
        result.message = "the layout engine gave no answer";
        return result;
    }
    body.resize(body.size() - 2);
    if (!Result::Unflatten(body, page.boxes.size(), page.connectors.size(), laid)) {
        result.ok = false;
        result.message = "the layout engine's answer does not fit the page";
        return result;
    }
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        if (laid.routes[i].points.size() < 2) {
            result.ok = false;
            result.message = "the layout engine left a stream without a route";
            return result;
        }
    }
    if (places) {
        for (std::size_t i = 0; i < page.boxes.size(); ++i) {
            page.boxes[i].x = laid.boxes[i].x;
            page.boxes[i].y = laid.boxes[i].y;
        }
    }
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        PlanConnector& c = page.connectors[i];
        c.route = std::move(laid.routes[i].points);
        if (places) {
            c.labelAt = laid.routes[i].label;
            // Where the route passes the room: the height of its point nearest the room's middle.
            double best = 1e300;
            for (const PlanPoint& p : c.route) {
                const double d = std::hypot(p.x - c.labelAt.x, p.y - c.labelAt.y);
                if (d < best) {
                    best = d;
                    c.routeBelowLabel = p.y <= c.labelAt.y;
                }
            }
        } else {
            c.labelWidth = 0;
            c.labelHeight = 0;
        }
    }
    return result;
}

// The room of a connector's labels, less the pads above and below them (the labels fill its
// width): what no other route may pass through.
PlanRect LabelRoom(const PlanConnector& c) {
    const double pad = kLinePadPoints / kPoints;
    return {c.labelAt.x - c.labelWidth / 2, c.labelAt.y - c.labelHeight / 2 + pad,
            c.labelAt.x + c.labelWidth / 2, c.labelAt.y + c.labelHeight / 2 - pad};
}

// The routes that end at one side of one box all meet at the side's middle (the box's port),
// where the router brings each in from the side's outward direction, so that routes from
// above and from beside swap over on the way in. Their ends are spread along the side,
// m_alg_ll apart (closer on a short side), and each route's last stretch inside a circle
// around the side's middle (wide enough to hold the spread ends and every place where the
// routes of the side cross) is drawn anew, straight from where the route enters the circle
// to its end. The ends take the order in which the routes enter the circle, seen from the
// side, so that no two of the new stretches cross: points on the circle's outer half joined in
// order to points on its diameter.
void SpreadEnds(PlanPage& page, const COptions& o) {
    constexpr double kLeastReach = 0.3;  // the circle's least radius, inches
    constexpr double kMostReach = 1.5;   // and its largest
    constexpr double kApart = 0.06;      // routes this far apart are seen apart
    enum Side { Left, Right, Bottom, Top };
    struct End {
        std::size_t connector;
        bool begin;
        double probe = 0;      // where the route enters the circle, as an angle seen from the side
        std::size_t kept = 0;  // the route's points before it enters, from its far end
        PlanPoint entry;
        std::size_t index = 0;  // of its route, as the side's ends were found
    };
    const auto sideOf = [](const PlanBox& b, const PlanPoint& p) {
        const double d[] = {std::fabs(p.x - b.Left()), std::fabs(p.x - b.Right()),
                            std::fabs(p.y - b.Bottom()), std::fabs(p.y - b.Top())};
        return static_cast<Side>(std::min_element(std::begin(d), std::end(d)) - std::begin(d));
    };
    // A route's points from the given end on.
    const auto fromEnd = [](const std::vector<PlanPoint>& route, bool begin) {
        std::vector<PlanPoint> points = route;
        if (!begin) {
            std::reverse(points.begin(), points.end());
        }
        return points;
    };
    std::map<std::pair<int, int>, std::vector<End>> sides;
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (c.route.size() < 2) {
            continue;
        }
        for (bool begin : {true, false}) {
            const int box = begin ? c.from : c.to;
            if (box < 0) {
                continue;
            }
            const PlanBox& b = page.boxes[static_cast<std::size_t>(box)];
            const Side side = sideOf(b, begin ? c.route.front() : c.route.back());
            sides[{box, side}].push_back(End{i, begin, 0, 0, {}, 0});
        }
    }
    // What a new stretch must not pass through: the boxes, their texts (a box's own text too)
    // and the rooms of the connectors' labels.
    struct Obstacle {
        PlanRect room;
        int box = -1;                                          // the box it is, or -1
        std::size_t connector = static_cast<std::size_t>(-1);  // the connector whose room it is
    };
    std::vector<Obstacle> obstacles;
    for (std::size_t n = 0; n < page.boxes.size(); ++n) {
        const PlanBox& other = page.boxes[n];
        obstacles.push_back(
            {{other.Left(), other.Bottom(), other.Right(), other.Top()}, static_cast<int>(n)});
        const TextRoom t = BoxTextRoom(other);
        if (t.width <= 0) {
            continue;
        }
        double l = other.x - t.width / 2, r = other.x + t.width / 2;
        double lo = other.Bottom() - t.height, hi = other.Bottom();
        switch (other.labelPos) {
            case 1:
                lo = other.Top();
                hi = other.Top() + t.height;
                break;
            case 2:
            case 3:
                l = other.labelPos == 2 ? other.Left() - t.width : other.Right();
                r = l + t.width;
                lo = other.y - t.height / 2;
                hi = other.y + t.height / 2;
                break;
            default:
                break;
        }
        obstacles.push_back({{l, lo, r, hi}});
    }
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (c.labelWidth > 0) {
            obstacles.push_back({LabelRoom(c), -1, i});
        }
    }
    for (auto& [where, ends] : sides) {
        if (ends.size() < 2) {
            continue;
        }
        const PlanBox& b = page.boxes[static_cast<std::size_t>(where.first)];
        const Side side = static_cast<Side>(where.second);
        const bool vertical = side == Left || side == Right;
        const double length = vertical ? b.height : b.width;
        const double step =
            std::min(o.m_alg_ll, 0.8 * length / static_cast<double>(ends.size() - 1));
        const double widest = step * static_cast<double>(ends.size() - 1) / 2;
        // The side's middle, where the routes meet.
        PlanPoint tip{b.x, b.y};
        switch (side) {
            case Left:
                tip.x = b.Left();
                break;
            case Right:
                tip.x = b.Right();
                break;
            case Bottom:
                tip.y = b.Bottom();
                break;
            case Top:
                tip.y = b.Top();
                break;
        }
        std::vector<std::vector<PlanPoint>> routes;
        for (End& e : ends) {
            e.index = routes.size();
            routes.push_back(fromEnd(page.connectors[e.connector].route, e.begin));
        }
        // The circle reaches past every place where two of these routes cross.
        double reach = std::max(kLeastReach, widest + 0.15);
        // Only stretches that come within the largest circle can cross within it; two stretches
        // cross only where their bounds overlap.
        const auto bounds = [](const PlanPoint& a, const PlanPoint& b) {
            return PlanRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                            std::max(a.y, b.y)};
        };
        const auto withinReach = [&](const PlanRect& r) {
            const double dx = std::max({r.left - tip.x, 0.0, tip.x - r.right});
            const double dy = std::max({r.bottom - tip.y, 0.0, tip.y - r.top});
            return dx * dx + dy * dy <= kMostReach * kMostReach * (1 + 1e-9);
        };
        std::vector<std::vector<std::pair<std::size_t, PlanRect>>> stretches(routes.size());
        for (std::size_t m = 0; m < routes.size(); ++m) {
            for (std::size_t j = 1; j < routes[m].size(); ++j) {
                const PlanRect r = bounds(routes[m][j - 1], routes[m][j]);
                if (withinReach(r)) {
                    stretches[m].emplace_back(j, r);
                }
            }
        }
        for (std::size_t m = 0; m < routes.size(); ++m) {
            for (std::size_t n = m + 1; n < routes.size(); ++n) {
                for (const auto& [j, rj] : stretches[m]) {
                    for (const auto& [k, rk] : stretches[n]) {
                        if (rj.right < rk.left || rk.right < rj.left || rj.top < rk.bottom ||
                            rk.top < rj.bottom) {
                            continue;
                        }
                        PlanPoint at;
                        if (StretchesCross(routes[m][j - 1], routes[m][j], routes[n][k - 1],
                                           routes[n][k], at)) {
                            const double d = std::hypot(at.x - tip.x, at.y - tip.y);
                            if (d <= kMostReach) {
                                reach = std::max(reach, d + 0.1);
                            }
                        }
                    }
                }
            }
        }
        reach = std::min(reach, kMostReach);
        // Where each route enters the circle, and the order the ends take from it; answers
        // whether every two routes enter it apart.
        const auto enter = [&](double reach) {
            for (std::size_t k = 0; k < ends.size(); ++k) {
                End& e = ends[k];
                const std::vector<PlanPoint>& r = routes[e.index];
                // Where the route, followed from its far end, first comes within reach: between
                // its point r[m], out of reach, and the next one towards this end.
                const auto out = [&](const PlanPoint& p) { return AtLeast(p, tip, reach); };
                std::size_t m = r.size() - 1;
                while (m > 0 && out(r[m - 1])) {
                    --m;
                }
                PlanPoint entry = r[m];
                if (m > 0 && out(r[m])) {
                    const PlanPoint& a = r[m];
                    const PlanPoint& q = r[m - 1];
                    const double lo = CircleEntry(a, q, tip, reach);
                    entry = {a.x + lo * (q.x - a.x), a.y + lo * (q.y - a.y)};
                    e.kept = r.size() - m;
                } else {
                    e.kept = 0;  // the whole route is within reach: straight from its far end
                    entry = r.back();
                }
                e.entry = entry;
                // Seen from the side's middle, outwards: routes entering further up (or right)
                // take the ends further up (or right).
                switch (side) {
                    case Left:
                        e.probe = std::atan2(entry.y - tip.y, tip.x - entry.x);
                        break;
                    case Right:
                        e.probe = std::atan2(entry.y - tip.y, entry.x - tip.x);
                        break;
                    case Bottom:
                        e.probe = std::atan2(entry.x - tip.x, tip.y - entry.y);
                        break;
                    case Top:
                        e.probe = std::atan2(entry.x - tip.x, entry.y - tip.y);
                        break;
                }
            }
            std::stable_sort(ends.begin(), ends.end(),
                             [](const End& a, const End& e) { return a.probe < e.probe; });
            for (std::size_t m = 0; m < ends.size(); ++m) {
                for (std::size_t n = m + 1; n < ends.size(); ++n) {
                    if (!AtLeast(ends[m].entry, ends[n].entry, kApart)) {
                        return false;
                    }
                }
            }
            return true;
        };
        const auto endAt = [&](std::size_t k) {
            const double offset = (static_cast<double>(k) - (ends.size() - 1) / 2.0) * step;
            return vertical ? PlanPoint{tip.x, b.y + offset} : PlanPoint{b.x + offset, tip.y};
        };
        // Whether a new straight stretch would pass through another box, a box's text or the
        // room of another connector's labels.
        // What stands near enough for a new stretch to pass through it.
        std::vector<const Obstacle*> near;
        for (const Obstacle& ob : obstacles) {
            if (ob.box != where.first && ob.room.left < tip.x + kMostReach &&
                ob.room.right > tip.x - kMostReach && ob.room.bottom < tip.y + kMostReach &&
                ob.room.top > tip.y - kMostReach) {
                near.push_back(&ob);
            }
        }
        const auto blocked = [&]() {
            for (std::size_t k = 0; k < ends.size(); ++k) {
                const PlanPoint from = ends[k].entry, to = endAt(k);
                for (const Obstacle* ob : near) {
                    if (ob->connector != ends[k].connector && StretchThrough(from, to, ob->room)) {
                        return true;
                    }
                }
            }
            return false;
        };
        // Routes that leave the side together run along each other for a while: the circle
        // grows until they enter it apart. Then it shrinks as long as a new stretch would pass
        // through something; where even the least circle does, the routes stay as they are.
        bool apart = enter(reach);
        while (!apart && reach < kMostReach) {
            reach = std::min(kMostReach, reach + 0.05);
            apart = enter(reach);
        }
        bool clear = !blocked();
        while (!clear && reach > kLeastReach) {
            reach = std::max(kLeastReach, reach - 0.1);
            enter(reach);
            clear = !blocked();
        }
        if (!clear) {
            continue;
        }
        for (std::size_t k = 0; k < ends.size(); ++k) {
            const End& e = ends[k];
            std::vector<PlanPoint>& route = page.connectors[e.connector].route;
            // The route from its far end to where it enters the circle, then straight on.
            std::vector<PlanPoint> kept = fromEnd(route, !e.begin);
            kept.resize(std::min(kept.size(), e.kept));
            kept.push_back(e.entry);
            kept.push_back(endAt(k));
            if (e.begin) {
                std::reverse(kept.begin(), kept.end());
            }
            route = std::move(kept);
        }
    }
}

// The router keeps other routes out of the room of a connector's labels, but not always (a
// route may be drawn anew near its ends, and dot's routes between neighbours of one column
// pass over the rooms there): a room another route passes through is given up, and the
// connector's labels are then placed as those of a page without the engine's rooms are.
void GiveUpCrossedRooms(PlanPage& page) {
    // Each route's bounds, so that routes far from a room are passed over at once.
    std::vector<PlanRect> bounds(page.connectors.size(), PlanRect{1e300, 1e300, -1e300, -1e300});
    for (std::size_t j = 0; j < page.connectors.size(); ++j) {
        for (const PlanPoint& p : page.connectors[j].route) {
            bounds[j] = {std::min(bounds[j].left, p.x), std::min(bounds[j].bottom, p.y),
                         std::max(bounds[j].right, p.x), std::max(bounds[j].top, p.y)};
        }
    }
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        PlanConnector& c = page.connectors[i];
        if (c.labelWidth <= 0) {
            continue;
        }
        const PlanRect room = LabelRoom(c);
        bool crossed = false;
        for (std::size_t j = 0; j < page.connectors.size() && !crossed; ++j) {
            const std::vector<PlanPoint>& route = page.connectors[j].route;
            if (j == i || bounds[j].right <= room.left || bounds[j].left >= room.right ||
                bounds[j].top <= room.bottom || bounds[j].bottom >= room.top) {
                continue;
            }
            for (std::size_t k = 1; k < route.size() && !crossed; ++k) {
                crossed = StretchThrough(route[k - 1], route[k], room);
            }
        }
        if (crossed) {
            c.labelWidth = 0;
            c.labelHeight = 0;
        }
    }
}

// The process's workers: one for each order a page may be handed over in; one page at a time
// uses them. Each is handed the recipe of the page's graph in its order and answers with the
// engine's numbers (graph_engine::AnswerRequest).
EngineWorker& Worker(int k) {
    static EngineWorker workers[2] = {EngineWorker(graph_engine::AnswerRequest),
                                      EngineWorker(graph_engine::AnswerRequest)};
    return workers[k];
}
std::mutex& WorkersInUse() {
    static std::mutex mutex;
    return mutex;
}

// Hands the page's graph to the worker, to be laid out with the engine.
bool Send(EngineWorker& worker, const PageGraph& graph, const char* engine, std::string& message) {
    return worker.Send(graph_engine::Request(graph.recipe(), engine), message);
}

// The worker's answer to the graph handed over last, waiting at most the deadline: the numbers
// PageGraph::Read gives, in `numbers`.
EngineRun Finish(EngineWorker& worker, const PageGraph& graph,
                 std::chrono::steady_clock::time_point deadline, double deadlineSeconds,
                 std::vector<double>& numbers) {
    std::vector<double> answer;
    const WorkerAnswer got = worker.Finish(deadline, deadlineSeconds, answer);
    EngineRun run;
    run.ok = got.ok;
    run.timedOut = got.timedOut;
    run.message = got.message;
    graph_engine::Layout laid;
    if (run.ok && (run.ok = graph_engine::TakeAnswer(answer, graph.recipe(), laid, run.message))) {
        numbers = graph.Read(laid);
    }
    return run;
}

// The process's Graphviz context, made ready before the first worker is forked by laying out a
// small page of every kind with each layout: the plugins loaded, the fonts found and the
// libraries' calls bound, so that every worker finds them ready instead of doing it anew. (On
// Windows the worker is a program of its own, which makes its own context.)
void PrepareEngine() {
#ifndef _WIN32
    static const bool prepared = [] {
        graph_engine::PrepareEngine();
        PlanPage page;
        for (int i = 0; i < 3; ++i) {
            PlanBox b;
            b.x = 2.0 * i;
            b.width = 1;
            b.height = 0.6;
            b.text = "B-" + std::to_string(i) + "\n600 L";
            b.fontSize = 10;
            b.labelPos = i;
            b.column = i;
            page.boxes.push_back(b);
        }
        const auto connect = [&](int from, int to) {
            PlanConnector c;
            c.from = from;
            c.to = to;
            c.label = "S";
            c.composition = "Water 10 kg";
            c.route = {{from < 0 ? -1.5 : 2.0 * from, 0}, {to < 0 ? 5.5 : 2.0 * to, 0}};
            page.connectors.push_back(c);
        };
        connect(-1, 0);
        connect(0, 1);
        connect(1, 2);
        connect(2, 0);
        connect(2, -1);
        const COptions options;
        for (PlanConnector& c : page.connectors) {
            SizeConnectorLabel(c, options);
        }
        for (const bool fixed : {false, true}) {
            const PageGraph graph(page, options, EngineSettings{}, fixed);
            graph_engine::Layout laid;
            graph_engine::LayOut(graph.recipe(), fixed ? "nop2" : "dot", laid);
        }
        return true;
    }();
    (void)prepared;
#endif
}

}  // namespace

graph_engine::Recipe LayOutRecipe(PlanPage page, const COptions& options,
                                  const EngineSettings& settings) {
    for (PlanConnector& c : page.connectors) {
        SizeConnectorLabel(c, options);
    }
    return PageGraph(page, options, settings, false).recipe();
}

bool RunDotInProcess(PlanPage page, const COptions& options, const EngineSettings& settings) {
    for (PlanConnector& c : page.connectors) {
        SizeConnectorLabel(c, options);
    }
    PrepareEngine();
    const PageGraph graph(page, options, settings, false,
                          settings.orders == EngineSettings::Orders::Reversed);
    return graph_engine::LayOutOnly(graph.recipe(), "dot");
}

std::vector<std::size_t> MoveClearOfKept(PlanPage& page) {
    struct Area {
        double left, bottom, right, top;
    };
    const auto areaOf = [](const PlanBox& b) {
        const TextRoom t = BoxTextRoom(b);
        Area a{b.Left(), b.Bottom(), b.Right(), b.Top()};
        switch (t.width > 0 ? b.labelPos : 4) {
            case 0:
                a.bottom -= t.height;
                break;
            case 1:
                a.top += t.height;
                break;
            case 2:
                a.left -= t.width;
                break;
            case 3:
                a.right += t.width;
                break;
            default:
                break;
        }
        const double half = std::max(0.0, t.width - b.width) / 2;
        if (b.labelPos == 0 || b.labelPos == 1) {
            a.left = std::min(a.left, b.x - b.width / 2 - half);
            a.right = std::max(a.right, b.x + b.width / 2 + half);
        }
        return a;
    };
    constexpr double kGap = 0.25;
    std::vector<Area> settled;
    for (const PlanBox& b : page.boxes) {
        if (b.kept) {
            settled.push_back(areaOf(b));
        }
    }
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        PlanBox& b = page.boxes[i];
        if (b.kept) {
            continue;
        }
        bool shifted = false;
        // Each pass moves the box below one area in its way, so the box only falls; it passes
        // every settled area at the latest after as many passes as there are.
        for (std::size_t pass = 0; pass <= settled.size(); ++pass) {
            const Area a = areaOf(b);
            const Area* in = nullptr;
            for (const Area& other : settled) {
                if (a.left < other.right + kGap && other.left < a.right + kGap &&
                    a.bottom < other.top + kGap && other.bottom < a.top + kGap) {
                    in = &other;
                    break;
                }
            }
            if (in == nullptr) {
                break;
            }
            b.y -= a.top - in->bottom + kGap;
            shifted = true;
        }
        settled.push_back(areaOf(b));
        if (shifted) {
            moved.push_back(i);
        }
    }
    return moved;
}

DotLimits DotLimitsFor(int nodes, int edges) {
    DotLimits limits;
    const int size = nodes + edges;
    // Crossing minimisation gets eight times dot's passes on a small page, where they are cheap
    // and take away crossings, and fewer and fewer as the page grows (dot's own from 2,400
    // nodes and edges, a twentieth at most); from a few hundred on, the network simplex and
    // its search are bounded too, so that a page's time grows about in proportion to its size.
    limits.mclimit = std::clamp(2400.0 / std::max(1, size), 0.05, 8.0);
    if (size > 300) {
        limits.nslimit = std::max(1.0, 3000.0 / size);
        limits.searchsize = 20;
    }
    if (size > 2000) {
        limits.remincross = false;
        limits.searchsize = 10;
    }
    return limits;
}

EngineRun LayOutPage(PlanPage& page, const COptions& options, const EngineSettings& settings) {
    return LayOutPages({&page}, options, settings).front();
}

std::vector<EngineRun> LayOutPages(const std::vector<PlanPage*>& pages, const COptions& options,
                                   const EngineSettings& settings,
                                   const std::function<void(PlanPage&)>& dress,
                                   const std::function<bool(std::size_t)>& make) {
    const std::lock_guard<std::mutex> one_at_a_time(WorkersInUse());
    PrepareEngine();
    using Orders = EngineSettings::Orders;
    const bool listed = settings.orders != Orders::Reversed;
    const bool reversed = settings.orders != Orders::Listed;
    // One order of one page: waiting to be handed over, with a worker, answered, finished as
    // drawn, or passed over (not asked for, or not wanted since the listed order crosses no
    // line).
    struct Order {
        enum State { Waiting, Running, Answered, Finished, Passed } state = Waiting;
        std::unique_ptr<PageGraph> graph;
        std::chrono::steady_clock::time_point deadline;
        std::vector<double> numbers;
        std::string request;
        EngineRun run;
        PlanPage laid;
        bool dressed = false;
    };
    struct Page {
        PlanPage given;        // as handed over, its connectors' labels sized
        PageLabels labels;     // its nodes' and edges' labels, for both orders
        Order orders[2];       // listed, reversed
        bool made = false;     // by `make`, when given
        bool skipped = false;  // not to be laid out by the engine
        bool sized = false;
        bool settled = false;
        double mclimit = 1;
    };
    std::vector<Page> state(pages.size());
    // The workers and the job each is at (or -1): with both orders, two workers side by side
    // where the machine has a processor to spare for the second, each taking the next order
    // of the pages as it is done with one, so that neither waits for the other nor for this
    // process to finish an answer; else one, which is handed a page's reversed order only
    // once its listed one has crossings.
    static const bool side_by_side = std::thread::hardware_concurrency() > 1;
    const std::size_t workerCount = listed && reversed && side_by_side ? 2 : 1;
    // Each page's orders, in the order the workers take them: the listed one first, but for
    // every other page with two workers, so that the workers share the slower runs where dot
    // takes longer on one order than on the other page after page (taken in turns, each
    // worker would have one order of every page).
    std::vector<std::pair<std::size_t, int>> jobs;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        state[p].orders[0].state = listed ? Order::Waiting : Order::Passed;
        state[p].orders[1].state = reversed ? Order::Waiting : Order::Passed;
        const bool reversedFirst = workerCount == 2 && p % 2 == 1;
        for (int n = 0; n < 2; ++n) {
            const int k = reversedFirst ? 1 - n : n;
            if (state[p].orders[k].state == Order::Waiting) {
                jobs.emplace_back(p, k);
            }
        }
    }
    std::vector<EngineRun> runs(pages.size());
    std::vector<EngineWorker*> workers;
    std::vector<long> at(workerCount, -1);
    for (std::size_t w = 0; w < workerCount; ++w) {
        workers.push_back(&Worker(static_cast<int>(w)));
    }
    std::size_t next = 0;  // the first job not yet looked at

    // The page laid out from the engine's numbers, its ends spread and its crossed rooms given
    // up, as it will be drawn.
    const auto finish = [&](std::size_t p, int k) {
        Order& order = state[p].orders[k];
        if (order.run.ok) {
            PlanPage& out = order.laid;
            out = state[p].given;
            order.run = Apply(out, order.run, order.numbers, true);
            if (order.run.ok) {
                SpreadEnds(out, options);
                GiveUpCrossedRooms(out);
                std::vector<std::vector<PlanPoint>> routes;
                for (const PlanConnector& c : out.connectors) {
                    routes.push_back(c.route);
                }
                order.run.crossings = RouteCrossings(routes, kCrossingMargin);
                order.run.reversed = k == 1;
            }
        }
        order.numbers.clear();
        order.state = Order::Finished;
    };
    const auto done = [](const Order& order) {
        return order.state == Order::Finished || order.state == Order::Passed;
    };
    // The order whose layout the page keeps, of those done: the one crossing least, the listed
    // order where they cross alike; -1 when none has a layout.
    const auto keptOf = [](const Page& page) {
        int kept = -1;
        for (int k = 0; k < 2; ++k) {
            const Order& order = page.orders[k];
            if (order.state == Order::Finished && order.run.ok &&
                (kept < 0 || order.run.crossings < page.orders[kept].run.crossings)) {
                kept = k;
            }
        }
        return kept;
    };
    // A layout finished while the page's other order is still at work is dressed at once,
    // before that one answers; one finished last only when the page keeps it.
    const auto dressIfKept = [&](std::size_t p, int k) {
        Page& page = state[p];
        Order& order = page.orders[k];
        if (dress && order.run.ok && !order.dressed &&
            (!done(page.orders[1 - k]) || keptOf(page) == k)) {
            dress(order.laid);
            order.dressed = true;
        }
    };
    // Whether the page's reversed order is still wanted: not once its listed order crosses no
    // line.
    const auto wanted = [&](std::size_t p) {
        const Order& first = state[p].orders[0];
        return !(first.state == Order::Finished && first.run.ok && first.run.crossings == 0);
    };
    // Once all its orders are done, the page takes the layout crossing least, the listed
    // order's where they cross alike, dressed.
    const auto settle = [&](std::size_t p) {
        Page& page = state[p];
        if (page.settled || !done(page.orders[0]) || !done(page.orders[1])) {
            return;
        }
        page.settled = true;
        const int kept = keptOf(page);
        EngineRun& best = runs[p];
        if (kept >= 0) {
            dressIfKept(p, kept);
            best = page.orders[kept].run;
            *pages[p] = std::move(page.orders[kept].laid);
        } else {
            best = page.orders[listed ? 0 : 1].run;
            *pages[p] = page.given;
        }
        best.mclimit100 = static_cast<int>(std::lround(page.mclimit * 100));
        best.engine = "dot";
        page.given = PlanPage{};
        for (Order& order : page.orders) {
            order.laid = PlanPage{};
            order.graph.reset();
        }
    };
    // The page's graph in the order, and the request that hands it over, made ahead of time
    // (the page too, when it is made here); false for a page not to be laid out.
    const auto prepare = [&](std::size_t p, int k) {
        Page& page = state[p];
        Order& order = page.orders[k];
        if (!page.made) {
            page.made = true;
            if (make && !make(p)) {
                page.skipped = true;
                page.settled = true;
                for (Order& each : page.orders) {
                    each.state = Order::Passed;
                }
            }
        }
        if (page.skipped) {
            return false;
        }
        if (order.graph != nullptr) {
            return true;
        }
        if (!page.sized) {
            for (PlanConnector& c : pages[p]->connectors) {
                SizeConnectorLabel(c, options);
            }
            page.given = *pages[p];
            page.labels = LabelsOf(page.given);
            page.sized = true;
        }
        order.graph =
            std::make_unique<PageGraph>(page.given, options, settings, false, k == 1, &page.labels);
        order.request = graph_engine::Request(order.graph->recipe(), "dot");
        page.mclimit = order.graph->limits().mclimit;
        return true;
    };
    // The next job still wanted made ready, so that the worker that answers next is handed it
    // without waiting for it to be made.
    const auto prepareNext = [&] {
        for (std::size_t j = next; j < jobs.size(); ++j) {
            const auto [p, k] = jobs[j];
            if (state[p].orders[k].state == Order::Waiting && (k == 0 || wanted(p)) &&
                prepare(p, k)) {
                return;
            }
        }
    };
    // Hands the next job still wanted to the idle worker.
    const auto handOver = [&](std::size_t w) {
        while (at[w] < 0 && next < jobs.size()) {
            const auto [p, k] = jobs[next];
            Order& order = state[p].orders[k];
            const long job = static_cast<long>(next++);
            if (order.state != Order::Waiting) {
                continue;
            }
            if (k == 1 && !wanted(p)) {
                order.state = Order::Passed;
                settle(p);
                continue;
            }
            if (!prepare(p, k)) {
                continue;
            }
            order.deadline = SecondsFromNow(settings.deadlineSeconds);
            const bool sent = workers[w]->Send(order.request, order.run.message);
            order.request = std::string();
            if (sent) {
                order.state = Order::Running;
                at[w] = job;
            } else {
                order.state = Order::Finished;
                settle(p);
            }
        }
    };
    const auto handOverToIdle = [&] {
        for (std::size_t w = 0; w < workerCount; ++w) {
            handOver(w);
        }
    };
    // The worker's answer read; the next job handed to it before the answer is finished,
    // unless that job is the reversed order of the page just answered, which waits for the
    // listed order's crossings.
    const auto take = [&](std::size_t w) {
        const auto [p, k] = jobs[static_cast<std::size_t>(at[w])];
        at[w] = -1;
        Order& order = state[p].orders[k];
        order.run = Finish(*workers[w], *order.graph, order.deadline, settings.deadlineSeconds,
                           order.numbers);
        order.graph.reset();
        order.state = Order::Answered;
        const bool decides = k == 0 && next < jobs.size() && jobs[next].first == p;
        if (!decides) {
            handOver(w);
            prepareNext();
        }
        finish(p, k);
        if (k == 0 && !wanted(p) && state[p].orders[1].state == Order::Running) {
            // The listed order crosses no line: the reversed one's answer is not wanted.
            for (std::size_t v = 0; v < workerCount; ++v) {
                if (at[v] >= 0 && jobs[static_cast<std::size_t>(at[v])] == std::pair{p, 1}) {
                    workers[v]->Forget();
                    at[v] = -1;
                }
            }
            state[p].orders[1].state = Order::Passed;
        }
        if (decides) {
            handOverToIdle();  // the reversed order, if wanted, before the listed one is dressed
        }
        dressIfKept(p, k);
        settle(p);
        handOverToIdle();
        prepareNext();
    };
    handOverToIdle();
    prepareNext();
    for (;;) {
        std::vector<EngineWorker*> busy;
        std::vector<std::size_t> busyAt;
        auto until = std::chrono::steady_clock::time_point::max();
        for (std::size_t w = 0; w < workerCount; ++w) {
            if (at[w] >= 0) {
                busy.push_back(workers[w]);
                busyAt.push_back(w);
                until = std::min(until, state[jobs[static_cast<std::size_t>(at[w])].first]
                                            .orders[jobs[static_cast<std::size_t>(at[w])].second]
                                            .deadline);
            }
        }
        if (busy.empty()) {
            break;
        }
        const int first = EngineWorker::FirstAnswered(busy.data(), busy.size(), until);
        if (first >= 0) {
            take(busyAt[static_cast<std::size_t>(first)]);
            continue;
        }
        // Past a deadline: that worker's run is ended.
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t w : busyAt) {
            if (at[w] < 0) {
                continue;  // its job was not wanted any more
            }
            const auto [p, k] = jobs[static_cast<std::size_t>(at[w])];
            if (state[p].orders[k].deadline <= now) {
                take(w);
            }
        }
    }
    return runs;
}

EngineRun RoutePage(PlanPage& page, const COptions& options, const EngineSettings& settings) {
    // Free ends stand where a straight stub would put them: taken from a route the page has, or
    // beside the box.
    for (PlanConnector& c : page.connectors) {
        if (c.route.size() < 2) {
            const auto centre = [&](int box) {
                const PlanBox& b = page.boxes[static_cast<std::size_t>(box)];
                return PlanPoint{b.x, b.y};
            };
            PlanPoint a = c.from >= 0 ? centre(c.from) : PlanPoint{};
            PlanPoint b = c.to >= 0 ? centre(c.to) : PlanPoint{};
            if (c.from < 0) {
                a = {b.x - 1.2, b.y};
            }
            if (c.to < 0) {
                b = {a.x + 1.2, a.y};
            }
            c.route = {a, b};
        }
    }
    std::vector<double> numbers;
    PrepareEngine();
    const std::lock_guard<std::mutex> one_at_a_time(WorkersInUse());
    const PageGraph graph(page, options, settings, true);
    EngineRun run;
    if (Send(Worker(0), graph, "nop2", run.message)) {
        run = Finish(Worker(0), graph, SecondsFromNow(settings.deadlineSeconds),
                     settings.deadlineSeconds, numbers);
    }
    run.engine = "nop2";
    if (!run.ok) {
        return run;
    }
    // nop2 keeps the page's own coordinates: the answer is shifted by the bounds' corner, which
    // the boxes tell.
    Result laid;
    std::vector<double> body(numbers.begin(), numbers.end() - 2);
    if (!Result::Unflatten(body, page.boxes.size(), page.connectors.size(), laid) ||
        page.boxes.empty()) {
        run.ok = false;
        run.message = "the layout engine's answer does not fit the page";
        return run;
    }
    const double dx = page.boxes[0].x - laid.boxes[0].x;
    const double dy = page.boxes[0].y - laid.boxes[0].y;
    for (std::vector<double>::size_type i = 0; i < page.boxes.size(); ++i) {
        laid.boxes[i] = {page.boxes[i].x, page.boxes[i].y};
    }
    for (Result::Route& r : laid.routes) {
        for (PlanPoint& p : r.points) {
            p.x += dx;
            p.y += dy;
        }
    }
    std::vector<double> shifted = laid.Flatten();
    shifted.push_back(0);
    shifted.push_back(0);
    run = Apply(page, run, shifted, false);
    if (run.ok) {
        SpreadEnds(page, options);
    }
    return run;
}
