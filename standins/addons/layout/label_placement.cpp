#include "standins/addons/layout/label_placement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "standins/addons/layout/route_geometry.h"
#include "standins/addons/layout/text_room.h"

namespace {

constexpr double kMargin = 0.75;
constexpr double kPad = 0.06;       // room kept between a label and what it must not cover
constexpr double kFirstGap = 0.08;  // a label this close to its line's middle needs no leader
constexpr double kRingStep = 0.4;
constexpr int kRings = 12;
constexpr double kCrossingCost = 1.0;  // a line under a label counts as an inch further off

struct Rect {
    double left, bottom, right, top;

    bool Overlaps(const Rect& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    Rect Grown(double by) const { return Rect{left - by, bottom - by, right + by, top + by}; }
};

Rect Around(double x, double y, double width, double height) {
    return Rect{x - width / 2, y - height / 2, x + width / 2, y + height / 2};
}

struct Segment {
    double x1, y1, x2, y2;
};

// Whether some of the segment runs inside the rectangle.
bool Crosses(const Segment& s, const Rect& r) {
    return StretchThrough({s.x1, s.y1}, {s.x2, s.y2}, {r.left, r.bottom, r.right, r.top});
}

std::size_t CodePoints(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Where a box's text stands, as the drawing puts it.
Rect BoxTextRect(const PlanBox& b) {
    const TextExtent t = EstimateTextExtent(b.text, b.fontSize);
    const double height = t.height;
    const double width =
        std::max(t.width, b.labelPos == 4 ? b.width : std::max(b.width * 1.8, 1.8));
    switch (b.labelPos) {
        case 0:
            return Around(b.x, b.Bottom() - height / 2 - 0.05, width, height);
        case 1:
            return Around(b.x, b.Top() + height / 2 + 0.05, width, height);
        case 2:
            return Around(b.Left() - width / 2 - 0.05, b.y, width, height);
        case 3:
            return Around(b.Right() + width / 2 + 0.05, b.y, width, height);
        default:
            return Around(b.x, b.y, b.width, b.height);
    }
}

// The room a line's own text takes: the text turns with the line, so its upright extent is
// that of the turned text.
TextExtent LineLabelExtent(const std::string& text, double points, const ConnectorEnds& e) {
    const TextExtent t = EstimateTextExtent(text, points);
    const double angle = std::atan2(e.y2 - e.y1, e.x2 - e.x1);
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    return TextExtent{t.width * c + t.height * s, t.width * s + t.height * c};
}

}  // namespace

PlanPoint RouteMiddle(const std::vector<PlanPoint>& route) {
    double length = 0;
    for (std::size_t k = 1; k < route.size(); ++k) {
        length += std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
    }
    double left = length / 2;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const double step = std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
        if (step >= left && step > 0) {
            const double t = left / step;
            return {route[k - 1].x + t * (route[k].x - route[k - 1].x),
                    route[k - 1].y + t * (route[k].y - route[k - 1].y)};
        }
        left -= step;
    }
    return route.empty() ? PlanPoint{} : route.back();
}

namespace {

// The room the engine kept for a connector's labels, less the pads next to the route: its
// bottom and top.
constexpr double kLinePad = 3.0 / 72.0;

}  // namespace

PlanPoint StreamTextPlace(const PlanConnector& c, const COptions& o, const PlanPage* page) {
    const TextRoom own = StreamTextRoom(c.label, o.m_streams[c.kind].m_font_size);
    if (c.labelWidth <= 0) {
        const PlanPoint middle = RouteMiddle(c.route);
        if (page == nullptr) {
            return middle;
        }
        // Clear of every box, and, where it can be, of the other routes too.
        bool clearOfRoutes = true;
        const auto free = [&](const PlanPoint& p) {
            const Rect r = Around(p.x, p.y, own.width, own.height);
            if (std::any_of(page->boxes.begin(), page->boxes.end(), [&](const PlanBox& b) {
                    return r.Overlaps(Around(b.x, b.y, b.width, b.height));
                })) {
                return false;
            }
            if (!clearOfRoutes) {
                return true;
            }
            for (const PlanConnector& other : page->connectors) {
                for (std::size_t k = 1; &other != &c && k < other.route.size(); ++k) {
                    const PlanPoint& a = other.route[k - 1];
                    const PlanPoint& b = other.route[k];
                    if (std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right ||
                        std::max(a.y, b.y) < r.bottom || std::min(a.y, b.y) > r.top) {
                        continue;  // the piece stays beside the text
                    }
                    const Segment s{other.route[k - 1].x, other.route[k - 1].y, other.route[k].x,
                                    other.route[k].y};
                    if (Crosses(s, r)) {
                        return false;
                    }
                }
            }
            return true;
        };
        if (free(middle)) {
            return middle;
        }
        // The route's points, nearest the middle first.
        std::vector<PlanPoint> points = c.route;
        std::stable_sort(points.begin(), points.end(), [&](const PlanPoint& a, const PlanPoint& b) {
            return std::hypot(a.x - middle.x, a.y - middle.y) <
                   std::hypot(b.x - middle.x, b.y - middle.y);
        });
        for (bool routes : {true, false}) {
            clearOfRoutes = routes;
            if (free(middle)) {
                return middle;
            }
            for (const PlanPoint& p : points) {
                if (free(p)) {
                    return p;
                }
            }
        }
        return middle;
    }
    const double bottom = c.labelAt.y - c.labelHeight / 2 + kLinePad;
    const double top = c.labelAt.y + c.labelHeight / 2 - kLinePad;
    return {c.labelAt.x, c.routeBelowLabel ? bottom + own.height / 2 : top - own.height / 2};
}

PlanLabel EngineLabel(const PlanPage& page, std::size_t connector, const COptions& o) {
    const PlanConnector& c = page.connectors[connector];
    PlanLabel label;
    label.connector = connector;
    label.stream = c.streams.empty() ? 0 : c.streams.front();
    label.text = c.composition;
    label.fontSize = CompositionFontSize(o.m_streams[c.kind]);
    const TextRoom room = CompositionRoom(label.text, label.fontSize);
    label.width = room.width;
    label.height = room.height;
    // The part of the room away from the route, beyond the stream's own text.
    const double bottom = c.labelAt.y - c.labelHeight / 2 + kLinePad;
    const double top = c.labelAt.y + c.labelHeight / 2 - kLinePad;
    label.x = c.labelAt.x;
    label.y = c.routeBelowLabel ? top - room.height / 2 : bottom + room.height / 2;
    // Its anchor is the edge of the stream's own text next to it: no leader.
    label.anchorX = label.x;
    label.anchorY = c.routeBelowLabel ? label.y - room.height / 2 : label.y + room.height / 2;
    label.leaderX = label.anchorX;
    label.leaderY = label.anchorY;
    return label;
}

TextExtent EstimateTextExtent(const std::string& text, double points) {
    if (text.empty()) {
        return {};
    }
    std::size_t longest = 0, lines = 0, start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, CodePoints(text.substr(start, end - start)));
        ++lines;
        start = end + 1;
    }
    const double em = points / 72.0;
    // An average character is about half an em wide; the text block keeps 4 points each side.
    return TextExtent{static_cast<double>(longest) * em * 0.52 + 0.12,
                      static_cast<double>(lines) * em * 1.2 + 0.12};
}

double CompositionFontSize(const CStreamOptions& o) {
    return o.m_font_size > 0 ? std::min(o.m_font_size, 8.0) : 8.0;
}

void PlaceCompositionLabels(PlanPage& page, const COptions& o) {
    page.labels.clear();
    bool any = false;
    for (const PlanConnector& c : page.connectors) {
        any = any || !c.composition.empty();
    }
    if (!any) {
        return;
    }
    const std::vector<short> noIds(page.boxes.size(), 0);
    std::vector<ConnectorEnds> ends = ConnectorEndFormulas(page, noIds, o);
    // A routed connector's middle is its route's.
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (c.route.size() >= 2) {
            const PlanPoint m = StreamTextPlace(c, o, &page);
            ends[i].x1 = ends[i].x2 = m.x;
            ends[i].y1 = ends[i].y2 = m.y;
        }
    }

    // What a label must not cover.
    std::vector<Rect> taken;
    std::vector<Segment> lines;
    double top = 0;
    for (const PlanBox& b : page.boxes) {
        taken.push_back(Around(b.x, b.y, b.width, b.height));
        if (!b.text.empty()) {
            taken.push_back(BoxTextRect(b));
        }
        top = std::max(top, taken.back().top);
    }
    std::size_t streamsShown = 0;
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        const ConnectorEnds& e = ends[i];
        if (c.route.size() >= 2) {
            for (std::size_t k = 1; k < c.route.size(); ++k) {
                lines.push_back(
                    Segment{c.route[k - 1].x, c.route[k - 1].y, c.route[k].x, c.route[k].y});
                top = std::max(top, c.route[k].y);
            }
        } else {
            lines.push_back(Segment{e.x1, e.y1, e.x2, e.y2});
        }
        top = std::max({top, e.y1, e.y2});
        streamsShown += c.streams.size();
        if (!c.label.empty()) {
            const TextExtent t = LineLabelExtent(c.label, o.m_streams[c.kind].m_font_size, e);
            taken.push_back(Around((e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2, t.width, t.height));
        }
    }
    // The foot of the page: the title box, the stream table (a line per stream and a heading).
    double floor = kMargin;
    if (o.m_show_title_box) {
        floor = std::max(floor, kMargin / 2 + 1.1 + kPad);
    }
    if (o.m_show_stream_table) {
        floor =
            std::max(floor, kMargin / 2 + 0.2 * static_cast<double>(streamsShown + 1) + 0.2 + kPad);
    }

    // Labels in the rooms the engine kept stand there: the others keep clear of all of them.
    std::vector<std::optional<PlanLabel>> inRoom(page.connectors.size());
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (!c.composition.empty() && c.labelWidth > 0) {
            inRoom[i] = EngineLabel(page, i, o);
            taken.push_back(
                Around(inRoom[i]->x, inRoom[i]->y, inRoom[i]->width, inRoom[i]->height));
        }
    }

    const double directions[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1},
                                    {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (c.composition.empty()) {
            continue;
        }
        if (inRoom[i]) {
            page.labels.push_back(std::move(*inRoom[i]));
            continue;
        }
        PlanLabel label;
        label.connector = i;
        label.stream = c.streams.empty() ? 0 : c.streams.front();
        label.text = c.composition;
        label.fontSize = CompositionFontSize(o.m_streams[c.kind]);
        const TextRoom t = CompositionRoom(label.text, label.fontSize);
        label.width = t.width;
        label.height = t.height;
        label.anchorX = (ends[i].x1 + ends[i].x2) / 2;
        label.anchorY = (ends[i].y1 + ends[i].y2) / 2;
        // The label stands clear of the connector's own label, which sits on the line's middle.
        TextExtent own;
        if (!c.label.empty()) {
            own = LineLabelExtent(c.label, o.m_streams[c.kind].m_font_size, ends[i]);
        }

        // What a place costs: how far it is from the line's middle, and an inch for each line
        // the label would cover; no place at all where it covers a box or a text.
        // A first search keeps off every line; a label that finds no place so then may cover
        // lines, at a cost.
        bool avoidLines = true;
        auto cost = [&](const Rect& r, double gap) -> std::optional<double> {
            if (r.left < kMargin || r.bottom < floor) {
                return std::nullopt;
            }
            const Rect padded = r.Grown(kPad);
            for (const Rect& other : taken) {
                if (padded.Overlaps(other)) {
                    return std::nullopt;
                }
            }
            if (gap > kFirstGap) {
                // Its leader, from the edge of the connector's own label to the label's
                // outline, passes through nothing either.
                const Rect ownRect = Around(label.anchorX, label.anchorY, own.width, own.height);
                const double ax = std::clamp((r.left + r.right) / 2, ownRect.left, ownRect.right);
                const double ay = std::clamp((r.bottom + r.top) / 2, ownRect.bottom, ownRect.top);
                const Segment leader{ax, ay, std::clamp(ax, r.left, r.right),
                                     std::clamp(ay, r.bottom, r.top)};
                for (const Rect& other : taken) {
                    if (Crosses(leader, other.Grown(-0.01))) {
                        return std::nullopt;
                    }
                }
            }
            double c = gap;
            for (const Segment& s : lines) {
                if (Crosses(s, padded)) {
                    if (avoidLines) {
                        return std::nullopt;
                    }
                    c += kCrossingCost;
                }
            }
            return c;
        };
        bool placed = false;
        double best = 0, gap = 0;
        for (int ring = 0; ring < 2 * kRings; ++ring) {
            if (ring == kRings) {
                if (placed) {
                    break;
                }
                avoidLines = false;
            }
            const double g = kFirstGap + (ring % kRings) * kRingStep;
            if (placed && g >= best) {
                break;  // every place further out costs more than the best found
            }
            for (const auto& d : directions) {
                const double x = label.anchorX + d[0] * ((own.width + label.width) / 2 + g);
                const double y = label.anchorY + d[1] * ((own.height + label.height) / 2 + g);
                const std::optional<double> c = cost(Around(x, y, label.width, label.height), g);
                if (c && (!placed || *c < best)) {
                    label.x = x;
                    label.y = y;
                    best = *c;
                    gap = g;
                    placed = true;
                }
            }
        }
        if (!placed) {
            // Above everything, over its line's middle where the margin allows.
            label.x = std::max(label.anchorX, kMargin + label.width / 2);
            label.y = top + label.height / 2 + 0.2;
            gap = label.y - label.anchorY;
        }
        const Rect r = Around(label.x, label.y, label.width, label.height);
        taken.push_back(r);
        top = std::max(top, r.top);
        label.leader = gap > kFirstGap;
        // The leader runs from the edge of the connector's own label (its line's middle when
        // it has none) to the nearest point of this label's outline.
        const Rect ownRect = Around(label.anchorX, label.anchorY, own.width, own.height);
        label.anchorX = std::clamp(label.x, ownRect.left, ownRect.right);
        label.anchorY = std::clamp(label.y, ownRect.bottom, ownRect.top);
        label.leaderX = std::clamp(label.anchorX, r.left, r.right);
        label.leaderY = std::clamp(label.anchorY, r.bottom, r.top);
        if (label.leader) {
            lines.push_back(Segment{label.anchorX, label.anchorY, label.leaderX, label.leaderY});
        }
        page.labels.push_back(std::move(label));
    }
}
