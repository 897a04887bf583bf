#include "standins/addons/layout/graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "standins/addons/layout/engine_worker.h"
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

// The result of a run, as numbers, so that a child process can hand it back through a pipe:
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

// The process's Graphviz context.
GVC_t* Context() {
    static GVC_t* const context = gvContext();
    return context;
}

// One graph of a page, built with cgraph and laid out with a layout of libgvc.
class PageGraph {
public:
    PageGraph(const PlanPage& page, const COptions& o, const EngineSettings& settings, bool fixed,
              bool reversed = false)
        : m_page(page) {
        m_gvc = Context();
        Agdesc_t kind = Agdirected;
        m_graph = agopen(const_cast<char*>("page"), kind, nullptr);
        Set(m_graph, "rankdir", "LR");
        Set(m_graph, "splines", "true");
        Set(m_graph, "nodesep", Num(std::max(0.05, o.m_alg_ll)));
        Set(m_graph, "ranksep", Num(std::max(0.1, o.m_alg_as)));
        // Routing over fixed places keeps this much room around each box, less than half the
        // narrowest gap dot leaves, for boxes whose rooms touch make the router fall back to
        // straight lines.
        const double room = std::clamp(o.m_alg_ln * kPoints, 1.0, 4.0);
        Set(m_graph, "sep", "+" + Num(room));
        Set(m_graph, "esep", "+" + Num(room * 0.75));
        Set(m_graph, "outputorder", "edgesfirst");
        std::map<int, Agraph_t*>& clusters = m_clusters;
        int columns = 0;
        for (const PlanBox& b : page.boxes) {
            columns = std::max(columns, b.column + 1);
        }
        // dot takes the order of the columns' first arrangement from the order of the nodes
        // and edges.
        m_boxes.assign(page.boxes.size(), nullptr);
        m_edges.assign(page.connectors.size(), nullptr);
        for (std::size_t ii = 0; ii < page.boxes.size(); ++ii) {
            const std::size_t i = reversed ? page.boxes.size() - 1 - ii : ii;
            const PlanBox& b = page.boxes[i];
            Agraph_t* owner = m_graph;
            if (!fixed && settings.clusters && columns > 1 && b.column >= 0) {
                Agraph_t*& cluster = clusters[b.column];
                if (cluster == nullptr) {
                    const std::string name = "cluster_" + std::to_string(b.column);
                    cluster = agsubg(m_graph, const_cast<char*>(name.c_str()), 1);
                    Set(cluster, "margin", Num(std::max(1.0, o.m_alg_as * kPoints / 4)));
                }
                owner = cluster;
            }
            const std::string name = "b" + std::to_string(i);
            Agnode_t* node = agnode(owner, const_cast<char*>(name.c_str()), 1);
            Set(node, "shape", "plain");
            Set(node, "label", agstrdup_html(m_graph, const_cast<char*>(BoxLabel(b).c_str())),
                true);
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
            m_boxes[i] = node;
        }
        for (std::size_t ii = 0; ii < page.connectors.size(); ++ii) {
            const std::size_t i = reversed ? page.connectors.size() - 1 - ii : ii;
            const PlanConnector& c = page.connectors[i];
            // A free end stands in the cluster of the box at the other end.
            const auto clusterOf = [&](int box) {
                if (box < 0) {
                    return m_graph;
                }
                const auto it = m_clusters.find(page.boxes[static_cast<std::size_t>(box)].column);
                return it == m_clusters.end() ? m_graph : it->second;
            };
            Agnode_t* tail = c.from >= 0 ? m_boxes[static_cast<std::size_t>(c.from)]
                                         : FreeNode(i, true, fixed, clusterOf(c.to));
            Agnode_t* head = c.to >= 0 ? m_boxes[static_cast<std::size_t>(c.to)]
                                       : FreeNode(i, false, fixed, clusterOf(c.from));
            const std::string name = "e" + std::to_string(i);
            Agedge_t* edge = agedge(m_graph, tail, head, const_cast<char*>(name.c_str()), 1);
            if (c.from >= 0) {
                Set(edge, "tailport", "b");
            }
            if (c.to >= 0) {
                Set(edge, "headport", "b");
            }
            if (!fixed && c.labelWidth > 0) {
                const std::string label =
                    Table("<TR>" + Cell(c.labelWidth * kPoints, c.labelHeight * kPoints, nullptr) +
                          "</TR>");
                Set(edge, "label", agstrdup_html(m_graph, const_cast<char*>(label.c_str())), true);
            }
            m_edges[i] = edge;
        }
        if (!fixed) {
            const DotLimits limits = DotLimitsFor(agnnodes(m_graph), agnedges(m_graph));
            m_limits = limits;
            Set(m_graph, "mclimit", Num(limits.mclimit));
            if (limits.nslimit > 0) {
                Set(m_graph, "nslimit", Num(limits.nslimit));
                Set(m_graph, "nslimit1", Num(limits.nslimit));
            }
            Set(m_graph, "searchsize", std::to_string(limits.searchsize));
            Set(m_graph, "remincross", limits.remincross ? "true" : "false");
        }
    }
    ~PageGraph() {
        if (m_laid) {
            gvFreeLayout(m_gvc, m_graph);
        }
        agclose(m_graph);
    }
    PageGraph(const PageGraph&) = delete;
    PageGraph& operator=(const PageGraph&) = delete;

    const DotLimits& limits() const { return m_limits; }

    // Lays the graph out and answers its places and routes, in inches from the lower left
    // corner of the graph's bounds; empty when the engine fails.
    bool LayOutOnly(const char* engine) {
        m_laid = gvLayout(m_gvc, m_graph, engine) == 0;
        return m_laid;
    }

    std::vector<double> Run(const char* engine) {
        if (gvLayout(m_gvc, m_graph, engine) != 0) {
            return {};
        }
        m_laid = true;
        const boxf bb = GD_bb(m_graph);
        const auto at = [&](pointf p) {
            return PlanPoint{(p.x - bb.LL.x) / kPoints, (p.y - bb.LL.y) / kPoints};
        };
        Result result;
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            Agnode_t* node = m_boxes[i];
            PlanPoint centre = at(ND_coord(node));
            const PlanPoint off = BoxOffset(m_page.boxes[i], ND_width(node), ND_height(node));
            result.boxes.push_back({centre.x + off.x, centre.y + off.y});
        }
        for (Agedge_t* edge : m_edges) {
            Result::Route route;
            if (ED_label(edge) != nullptr && ED_label(edge)->set) {
                route.label = at(ED_label(edge)->pos);
            }
            const splines* spl = ED_spl(edge);
            if (spl != nullptr && spl->size > 0) {
                const bezier& bz = spl->list[0];
                if (bz.sflag) {
                    route.points.push_back(at(bz.sp));
                }
                for (int k = 0; k + 3 < bz.size; k += 3) {
                    const pointf* p = bz.list + k;
                    if (k == 0) {
                        route.points.push_back(at(p[0]));
                    }
                    for (int s = 1; s <= kBezierSteps; ++s) {
                        const double t = static_cast<double>(s) / kBezierSteps, u = 1 - t;
                        const pointf q{u * u * u * p[0].x + 3 * u * u * t * p[1].x +
                                           3 * u * t * t * p[2].x + t * t * t * p[3].x,
                                       u * u * u * p[0].y + 3 * u * u * t * p[1].y +
                                           3 * u * t * t * p[2].y + t * t * t * p[3].y};
                        route.points.push_back(at(q));
                    }
                }
                if (bz.eflag) {
                    route.points.push_back(at(bz.ep));
                }
            }
            result.routes.push_back(std::move(route));
        }
        // The graph's bounds, last.
        std::vector<double> out = result.Flatten();
        out.push_back((bb.UR.x - bb.LL.x) / kPoints);
        out.push_back((bb.UR.y - bb.LL.y) / kPoints);
        return out;
    }

private:
    template <class Object>
    void Set(Object* object, const char* name, const std::string& value, bool html = false) {
        (void)html;
        agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()),
                  const_cast<char*>(""));
    }
    template <class Object>
    void Set(Object* object, const char* name, char* htmlValue, bool) {
        agsafeset(object, const_cast<char*>(name), htmlValue, const_cast<char*>(""));
    }

    Agnode_t* FreeNode(std::size_t connector, bool start, bool fixed, Agraph_t* owner) {
        const std::string name = "f" + std::to_string(connector) + (start ? "s" : "e");
        Agnode_t* node = agnode(owner, const_cast<char*>(name.c_str()), 1);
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
    GVC_t* m_gvc = nullptr;
    Agraph_t* m_graph = nullptr;
    bool m_laid = false;
    std::vector<Agnode_t*> m_boxes;
    std::vector<Agedge_t*> m_edges;
    std::map<int, Agraph_t*> m_clusters;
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
        for (std::size_t m = 0; m < routes.size(); ++m) {
            for (std::size_t n = m + 1; n < routes.size(); ++n) {
                for (std::size_t j = 1; j < routes[m].size(); ++j) {
                    for (std::size_t k = 1; k < routes[n].size(); ++k) {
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
        // Where each route enters the circle, and the order the ends take from it; answers how
        // close the nearest two routes enter.
        const auto enter = [&](double reach) {
            for (std::size_t k = 0; k < ends.size(); ++k) {
                End& e = ends[k];
                const std::vector<PlanPoint>& r = routes[e.index];
                // Where the route, followed from its far end, first comes within reach: between
                // its point r[m], out of reach, and the next one towards this end.
                const auto out = [&](const PlanPoint& p) {
                    return std::hypot(p.x - tip.x, p.y - tip.y) >= reach;
                };
                std::size_t m = r.size() - 1;
                while (m > 0 && out(r[m - 1])) {
                    --m;
                }
                PlanPoint entry = r[m];
                if (m > 0 && out(r[m])) {
                    const PlanPoint& a = r[m];
                    const PlanPoint& q = r[m - 1];
                    double lo = 0, hi = 1;  // halved towards the circle
                    for (int it = 0; it < 40; ++it) {
                        const double mid = (lo + hi) / 2;
                        (out({a.x + mid * (q.x - a.x), a.y + mid * (q.y - a.y)}) ? lo : hi) = mid;
                    }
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
            double closest = 1e300;
            for (std::size_t m = 0; m < ends.size(); ++m) {
                for (std::size_t n = m + 1; n < ends.size(); ++n) {
                    closest = std::min(closest, std::hypot(ends[m].entry.x - ends[n].entry.x,
                                                           ends[m].entry.y - ends[n].entry.y));
                }
            }
            return closest;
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
        double apart = enter(reach);
        while (apart < kApart && reach < kMostReach) {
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

// What a run of the engine is handed: the page's boxes and connectors as far as the graph needs
// them, the spacings and settings, and how to lay it out; as bytes, for a worker process.
struct Request {
    PlanPage page;
    COptions options;
    EngineSettings settings;
    bool fixed = false;
    bool reversed = false;

    std::string Bytes() const {
        std::vector<double> n = {fixed ? 1.0 : 0.0,
                                 reversed ? 1.0 : 0.0,
                                 settings.clusters ? 1.0 : 0.0,
                                 options.m_alg_ll,
                                 options.m_alg_as,
                                 options.m_alg_ln,
                                 static_cast<double>(page.boxes.size()),
                                 static_cast<double>(page.connectors.size())};
        std::string texts;
        for (const PlanBox& b : page.boxes) {
            n.insert(n.end(),
                     {b.x, b.y, b.width, b.height, b.fontSize, static_cast<double>(b.labelPos),
                      static_cast<double>(b.column), static_cast<double>(b.text.size())});
            texts += b.text;
        }
        for (const PlanConnector& c : page.connectors) {
            const PlanPoint a = c.route.empty() ? PlanPoint{} : c.route.front();
            const PlanPoint e = c.route.empty() ? PlanPoint{} : c.route.back();
            n.insert(n.end(), {static_cast<double>(c.from), static_cast<double>(c.to), c.labelWidth,
                               c.labelHeight, a.x, a.y, e.x, e.y});
        }
        std::string out(sizeof(std::size_t) + n.size() * sizeof(double), '\0');
        const std::size_t count = n.size();
        std::memcpy(out.data(), &count, sizeof count);
        std::memcpy(out.data() + sizeof count, n.data(), n.size() * sizeof(double));
        return out + texts;
    }

    static bool FromBytes(const std::string& in, Request& r) {
        std::size_t count = 0;
        if (in.size() < sizeof count) {
            return false;
        }
        std::memcpy(&count, in.data(), sizeof count);
        if (count < 8 || in.size() < sizeof count + count * sizeof(double)) {
            return false;
        }
        std::vector<double> n(count);
        std::memcpy(n.data(), in.data() + sizeof count, count * sizeof(double));
        std::size_t text = sizeof count + count * sizeof(double);
        r.fixed = n[0] != 0;
        r.reversed = n[1] != 0;
        r.settings.clusters = n[2] != 0;
        r.options.m_alg_ll = n[3];
        r.options.m_alg_as = n[4];
        r.options.m_alg_ln = n[5];
        const auto boxes = static_cast<std::size_t>(n[6]);
        const auto connectors = static_cast<std::size_t>(n[7]);
        if (count != 8 + 8 * boxes + 8 * connectors) {
            return false;
        }
        std::size_t k = 8;
        r.page.boxes.resize(boxes);
        for (PlanBox& b : r.page.boxes) {
            b.x = n[k];
            b.y = n[k + 1];
            b.width = n[k + 2];
            b.height = n[k + 3];
            b.fontSize = n[k + 4];
            b.labelPos = static_cast<int>(n[k + 5]);
            b.column = static_cast<int>(n[k + 6]);
            const auto length = static_cast<std::size_t>(n[k + 7]);
            if (text + length > in.size()) {
                return false;
            }
            b.text = in.substr(text, length);
            text += length;
            k += 8;
        }
        r.page.connectors.resize(connectors);
        for (PlanConnector& c : r.page.connectors) {
            c.from = static_cast<int>(n[k]);
            c.to = static_cast<int>(n[k + 1]);
            if (c.from >= static_cast<int>(boxes) || c.to >= static_cast<int>(boxes)) {
                return false;
            }
            c.labelWidth = n[k + 2];
            c.labelHeight = n[k + 3];
            c.route = {{n[k + 4], n[k + 5]}, {n[k + 6], n[k + 7]}};
            k += 8;
        }
        return text == in.size();
    }
};

// A worker's answer to a request: the graph laid out, its numbers (none when the request
// cannot be read or the engine fails).
std::vector<double> LayOutRequest(const std::string& bytes) {
    Request request;
    if (!Request::FromBytes(bytes, request)) {
        return {};
    }
    PageGraph graph(request.page, request.options, request.settings, request.fixed,
                    request.reversed);
    return graph.Run(request.fixed ? "nop2" : "dot");
}

// An engine run as the worker's answer tells it.
EngineRun RunOf(const WorkerAnswer& answer) {
    EngineRun run;
    run.ok = answer.ok;
    run.timedOut = answer.timedOut;
    run.message = answer.message;
    return run;
}

// The process's workers: one for each order a page may be handed over in; one page at a time
// uses them.
EngineWorker& Worker(int k) {
    static EngineWorker workers[2] = {EngineWorker(LayOutRequest), EngineWorker(LayOutRequest)};
    return workers[k];
}
std::mutex& WorkersInUse() {
    static std::mutex mutex;
    return mutex;
}

// Lays the request out in the first worker, waiting at most the deadline.
EngineRun RunInWorker(const Request& request, double deadlineSeconds,
                      std::vector<double>& numbers) {
    EngineRun run;
    if (!Worker(0).Send(request.Bytes(), run.message)) {
        return run;
    }
    return RunOf(Worker(0).Finish(SecondsFromNow(deadlineSeconds), deadlineSeconds, numbers));
}

// The process's Graphviz context, made ready before the first child process by laying out a
// small page of every kind with each layout: the plugins loaded, the fonts found and the
// libraries' calls bound, so that every child finds them ready instead of doing it anew.
GVC_t* SharedContext() {
    static GVC_t* const context = [] {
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
            PageGraph graph(page, options, EngineSettings{}, fixed);
            graph.Run(fixed ? "nop2" : "dot");
        }
        return Context();
    }();
    return context;
}

}  // namespace

bool RunDotInProcess(PlanPage page, const COptions& options, const EngineSettings& settings) {
    for (PlanConnector& c : page.connectors) {
        SizeConnectorLabel(c, options);
    }
    SharedContext();
    PageGraph graph(page, options, settings, false);
    return graph.LayOutOnly("dot");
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
    const std::lock_guard<std::mutex> one_at_a_time(WorkersInUse());
    for (PlanConnector& c : page.connectors) {
        SizeConnectorLabel(c, options);
    }
    SharedContext();
    using Orders = EngineSettings::Orders;
    const bool listed = settings.orders != Orders::Reversed;
    const bool reversed = settings.orders != Orders::Listed;
    const auto deadline = SecondsFromNow(settings.deadlineSeconds);
    const PlanPage given = page;
    const auto request = [&](bool reverse) {
        return Request{given, options, settings, false, reverse};
    };
    // The page laid out from the engine's numbers, its ends spread and its crossed rooms given
    // up, as it will be drawn.
    const auto laidOut = [&](EngineRun run, const std::vector<double>& numbers, bool reverse,
                             PlanPage& out) {
        out = given;
        run = Apply(out, run, numbers, true);
        if (run.ok) {
            SpreadEnds(out, options);
            GiveUpCrossedRooms(out);
            std::vector<std::vector<PlanPoint>> routes;
            for (const PlanConnector& c : out.connectors) {
                routes.push_back(c.route);
            }
            run.crossings = RouteCrossings(routes, kCrossingMargin);
            run.reversed = reverse;
        }
        return run;
    };
    // The listed order goes to the first worker, the reversed one to the second: beside the
    // first where the machine has a processor to spare for it, else only once the first has
    // crossings.
    static const bool side_by_side = sysconf(_SC_NPROCESSORS_ONLN) > 1;
    EngineWorker& first = Worker(0);
    EngineWorker& second = Worker(1);
    EngineRun best;
    bool secondStarted = false;
    if (listed) {
        if (!first.Send(request(false).Bytes(), best.message)) {
            return best;
        }
        if (reversed && side_by_side) {
            std::string why;
            secondStarted = second.Send(request(true).Bytes(), why);
        }
        std::vector<double> numbers;
        const EngineRun run = RunOf(first.Finish(deadline, settings.deadlineSeconds, numbers));
        best = run.ok ? laidOut(run, numbers, false, page) : run;
        if (!best.ok) {
            page = given;
        }
    }
    if (reversed && (!best.ok || best.crossings > 0)) {
        std::string why;
        if (!secondStarted && std::chrono::steady_clock::now() < deadline) {
            secondStarted = second.Send(request(true).Bytes(), why);
        }
        if (secondStarted) {
            std::vector<double> numbers;
            PlanPage other;
            EngineRun run = RunOf(second.Finish(deadline, settings.deadlineSeconds, numbers));
            if (run.ok) {
                run = laidOut(run, numbers, true, other);
            }
            if (run.ok && (!best.ok || run.crossings < best.crossings)) {
                page = std::move(other);
                best = run;
            } else if (!best.ok && !listed) {
                best = run;
            }
        } else if (!listed) {
            best.message = why;
        }
    } else if (secondStarted) {
        second.Forget();  // the first crosses no line: the second's answer is not wanted
    }
    {
        // The limits the child used, for the report (worked out the same way here).
        int nodes = static_cast<int>(page.boxes.size());
        for (const PlanConnector& c : page.connectors) {
            nodes += (c.from < 0 ? 1 : 0) + (c.to < 0 ? 1 : 0);
        }
        const DotLimits limits = DotLimitsFor(nodes, static_cast<int>(page.connectors.size()));
        best.mclimit100 = static_cast<int>(std::lround(limits.mclimit * 100));
    }
    best.engine = "dot";
    return best;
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
    SharedContext();
    const std::lock_guard<std::mutex> one_at_a_time(WorkersInUse());
    EngineRun run = RunInWorker(Request{page, options, settings, true, false},
                                settings.deadlineSeconds, numbers);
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
