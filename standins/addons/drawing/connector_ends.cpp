/*
 * Works out where each connector of a page begins and ends, as ShapeSheet formulas and as plain
 * coordinates, one result per connector in the page's order. It first picks the side of the box
 * that each attached end meets, then groups the ends by box and side and spreads each group along
 * that side. Ends without a box are placed last, because a utility's start needs the offset its
 * other end was given.
 */
#include "standins/addons/layout/equipment_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

std::vector<ConnectorEnds> ConnectorEndFormulas(const PlanPage& page,
                                                const std::vector<short>& shapeIds,
                                                const COptions& o) {
    enum Side { Left, Right, Top, Bottom };
    struct End {
        int box;
        Side side;
        std::size_t connector;
        bool begin;
    };
    std::vector<End> ends;
    auto facing = [](const PlanBox& self, const PlanBox& other) {
        const double dx = other.x - self.x;
        const double dy = other.y - self.y;
        // Sideways wins unless the height difference is more than twice the width difference: dx
        // 2, dy 3 gives Right, dx 1, dy 3 gives Top. Boxes with the same centre give Right.
        if (std::fabs(dx) >= std::fabs(dy) * 0.5) {
            return dx >= 0 ? Right : Left;
        }
        return dy >= 0 ? Top : Bottom;
    };
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        if (c.from >= 0) {
            const PlanBox& a = page.boxes[static_cast<std::size_t>(c.from)];
            Side side = Right;
            // This side is fixed by the option, wherever the target box stands.
            if (c.kind == 1 && a.kind == BoxKind::Equipment) {
                side = o.m_output_bottom ? Bottom : Top;
            } else if (c.to >= 0) {
                side = facing(a, page.boxes[static_cast<std::size_t>(c.to)]);
            }
            ends.push_back(End{c.from, side, i, true});
        }
        if (c.to >= 0) {
            const PlanBox& b = page.boxes[static_cast<std::size_t>(c.to)];
            Side side = Left;
            if (c.from >= 0) {
                side = facing(b, page.boxes[static_cast<std::size_t>(c.from)]);
            } else if (c.kind == 3) {
                side = Top;
            }
            ends.push_back(End{c.to, side, i, false});
        }
    }
    std::vector<ConnectorEnds> result(page.connectors.size());
    std::vector<double> endOffset(page.connectors.size(), 0.0);
    // Spread the ends that meet one side of one box.
    std::map<std::pair<int, int>, std::vector<std::size_t>> bySide;
    for (std::size_t e = 0; e < ends.size(); ++e) {
        // Ends join in connector order, which sets their order along the side.
        bySide[{ends[e].box, ends[e].side}].push_back(e);
    }
    auto num = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", v);
        return std::string(text);
    };
    for (const auto& [where, list] : bySide) {
        const PlanBox& box = page.boxes[static_cast<std::size_t>(where.first)];
        // shapeIds must run parallel to page.boxes, as one index serves both.
        const std::string sheet =
            "Sheet." + std::to_string(shapeIds[static_cast<std::size_t>(where.first)]) + "!";
        const bool vertical = where.second == Left || where.second == Right;
        // Ends keep to the middle 80% of the side. Five ends on a side of 1.0 stand at most 0.8 /
        // 4 = 0.2 apart, or m_alg_ll if that is smaller; a lone end gets step 0 and sits at the
        // middle.
        const double room = (vertical ? box.height : box.width) * 0.8;
        const double step =
            list.size() > 1 ? std::min(o.m_alg_ll, room / static_cast<double>(list.size() - 1)) : 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const End& end = ends[list[k]];
            // Centred on the side: three ends with step 0.2 get -0.2, 0 and 0.2.
            const double offset = (static_cast<double>(k) - (list.size() - 1) / 2.0) * step;
            std::string x, y;
            double px = box.x, py = box.y;
            switch (end.side) {
                case Left:
                    x = sheet + "PinX-" + sheet + "Width*0.5";
                    // y grows upwards, so the offset is negated to put the first end topmost: -0.2
                    // becomes 0.2 above the pin.
                    y = sheet + "PinY+" + num(-offset);
                    px = box.Left();
                    py = box.y - offset;
                    break;
                case Right:
                    x = sheet + "PinX+" + sheet + "Width*0.5";
                    y = sheet + "PinY+" + num(-offset);
                    px = box.Right();
                    py = box.y - offset;
                    break;
                case Top:
                    x = sheet + "PinX+" + num(offset);
                    y = sheet + "PinY+" + sheet + "Height*0.5";
                    px = box.x + offset;
                    py = box.Top();
                    break;
                case Bottom:
                    x = sheet + "PinX+" + num(offset);
                    y = sheet + "PinY-" + sheet + "Height*0.5";
                    px = box.x + offset;
                    py = box.Bottom();
                    break;
            }
            ConnectorEnds& r = result[end.connector];
            (end.begin ? r.beginX : r.endX) = x;
            (end.begin ? r.beginY : r.endY) = y;
            (end.begin ? r.x1 : r.x2) = px;
            (end.begin ? r.y1 : r.y2) = py;
            // Kept for the free start of a utility, which must share this offset for its line to
            // be vertical.
            if (!end.begin) {
                endOffset[end.connector] = offset;
            }
        }
    }
    // Free ends: a utility comes from above its item, an input without its inventory
    // from the left, an output without its inventory leaves upwards (or downwards).
    for (std::size_t i = 0; i < page.connectors.size(); ++i) {
        const PlanConnector& c = page.connectors[i];
        ConnectorEnds& r = result[i];
        // A connector with boxes at both ends needs nothing more here.
        if (c.from < 0 && c.to >= 0) {
            const PlanBox& b = page.boxes[static_cast<std::size_t>(c.to)];
            if (c.kind == 3) {
                // Straight down onto the top of the item, where its end stands.
                r.x1 = b.x + endOffset[i];
                r.y1 = b.Top() + 0.9;
            } else {
                r.x1 = b.Left() - 1.1;
                r.y1 = b.y;
            }
            // Plain numbers, with no reference to the box's sheet: a free end stays put when the
            // box is moved, while the attached end follows it.
            r.beginX = num(r.x1);
            r.beginY = num(r.y1);
        } else if (c.to < 0 && c.from >= 0) {
            const PlanBox& a = page.boxes[static_cast<std::size_t>(c.from)];
            r.x2 = a.x + 0.2;
            r.y2 = o.m_output_bottom ? a.Bottom() - 0.8 : a.Top() + 0.8;
            r.endX = num(r.x2);
            r.endY = num(r.y2);
        }
    }
    return result;
}
