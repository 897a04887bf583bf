/*
 * Sorts a page's shapes into boxes, lines, leaders and texts, tests them against each other and
 * records each hit as a count and a finding. PageChecker's constructor does the sorting and works
 * out which box holds which; Check and LabelTies then work from those lists. Most pair tests
 * compare bounding rectangles first, so that the exact geometry runs only where two shapes can
 * meet. The functions after the class build a fresh checker for each call, or turn finished
 * reports into text.
 */
#include "tests/drawing_check/drawing_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace drawing_check {

namespace {

// A shape with the bounds of the part under test: a box's outline, a line's route or a text's
// extent. A box with text therefore stands in two lists with different bounds. The pointer leads
// into the page's shapes, which must not be moved while the checker lives.
struct Figure {
    const CheckedShape* shape = nullptr;
    Bounds bounds;
};

// True when the rectangles overlap, touch or lie within margin of each other. With a right edge at
// 2.0 and a left edge at 2.005, a margin of 0.007 makes them near and a margin of 0 does not.
bool Near(const Bounds& a, const Bounds& b, double margin) {
    return a.left - margin <= b.right && b.left - margin <= a.right && a.bottom - margin <= b.top &&
           b.bottom - margin <= a.top;
}

// Takes in every path, not just the outline or route, so that OffPage also sees a further geometry
// that juts out.
std::vector<Point> AllPoints(const CheckedShape& s) {
    std::vector<Point> points;
    for (const Path& path : s.paths) {
        points.insert(points.end(), path.begin(), path.end());
    }
    return points;
}

// Repeats the first point at the end. A single point becomes two equal ones, a path of no length,
// which LineOf uses to measure from a leader's end.
Path Closed(const Polygon& polygon) {
    Path path(polygon);
    if (!path.empty()) {
        path.push_back(polygon.front());
    }
    return path;
}

// Meant for one Check per object: the report is added to and never reset, so a second call would
// double the counts.
class PageChecker {
public:
    PageChecker(const CheckedPage& page, const CheckOptions& options)
        : m_page(page), m_options(options) {
        for (const CheckedShape& s : page.shapes) {
            if (s.IsBox()) {
                m_boxes.push_back({&s, BoundsOf(s.Outline())});
            } else if (s.IsLine()) {
                (IsLeader(s) ? m_leaders : m_lines).push_back({&s, BoundsOf(s.Route())});
            }
            // Texts are gathered whatever the shape is, so the text of a shape that is neither box
            // nor line is tested too.
            if (s.text) {
                m_texts.push_back({&s, BoundsOf(s.text->extent)});
            }
        }
        // Both orders of each pair are tried, since holding runs one way: a lane 1 around an
        // operation 2 gives (1, 2). A box is compared with every other, not just its direct
        // surroundings, so Holds needs no walk through the levels of nesting.
        for (const Figure& outer : m_boxes) {
            for (const Figure& inner : m_boxes) {
                if (outer.shape != inner.shape && Near(outer.bounds, inner.bounds, 0) &&
                    Contains(outer.shape->Outline(), inner.shape->Outline(), m_options.tolerance)) {
                    m_holds.insert({outer.shape->id, inner.shape->id});
                }
            }
        }
    }

    // The order of these calls is the order of the findings in the report; the counts do not
    // depend on it.
    PageReport Check() {
        m_report.name = m_page.name;
        Texts();
        Lines();
        Labels();
        OffPage();
        return m_report;
    }

    // Gives each box at most one line, in page order; the same line may come up with several
    // boxes.
    std::vector<std::pair<int, int>> LabelTies() const {
        std::vector<std::pair<int, int>> ties;
        for (const Figure& box : m_boxes) {
            if (const CheckedShape* line = LineOf(*box.shape)) {
                ties.emplace_back(box.shape->id, line->id);
            }
        }
        return ties;
    }

private:
    // Asked only of shapes that passed IsLine. One glued end, one arrowhead or a text is enough to
    // put the line among m_lines instead.
    static bool IsLeader(const CheckedShape& s) {
        return !s.text && s.beginShape == 0 && s.endShape == 0 && s.beginArrow == 0 &&
               s.endArrow == 0;
    }

    void Add(Defect defect, int first, int second = 0) {
        // The enum value is the index, so kDefectCount has to grow with the enumerators.
        ++m_report.counts[static_cast<std::size_t>(defect)];
        m_report.findings.push_back({defect, first, second});
    }

    bool Holds(int outer, int inner) const { return m_holds.count({outer, inner}) != 0; }

    // Whether box stands in the way of a line: not one of its ends, nor what holds them.
    bool InWayOf(const CheckedShape& box, const CheckedShape& line) const {
        // For a line from operation 5 to operation 7, both in lane 2, neither the operations nor
        // the lane are in the way.
        for (int end : {line.beginShape, line.endShape}) {
            if (end != 0 && (end == box.id || Holds(box.id, end))) {
                return false;
            }
        }
        // A box around the whole route is no obstacle either, even when the line is glued to
        // nothing in it.
        return !Contains(box.Outline(), line.Route(), m_options.tolerance);
    }

    double Tol() const { return m_options.tolerance; }

    void Texts() {
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            const CheckedShape& s = *m_texts[i].shape;
            const PlacedText& t = *s.text;
            if (t.font.empty()) {
                Add(Defect::TextWithoutFont, s.id);
            }
            if (t.brokenWords || (s.IsBox() && t.tallerThanBlock)) {
                Add(Defect::TextCut, s.id);
            }
            // Starts behind i, so two overlapping texts make one finding, not two.
            for (std::size_t j = i + 1; j < m_texts.size(); ++j) {
                const CheckedShape& o = *m_texts[j].shape;
                if (Near(m_texts[i].bounds, m_texts[j].bounds, 0) &&
                    Overlap(t.extent, o.text->extent, Tol())) {
                    Add(Defect::TextOnText, s.id, o.id);
                }
            }
            for (const Figure& box : m_boxes) {
                const CheckedShape& b = *box.shape;
                if (b.id == s.id || !Near(m_texts[i].bounds, box.bounds, 0)) {
                    continue;
                }
                // A box that holds the text's own shape is no obstacle to a text inside it.
                const bool holder =
                    Holds(b.id, s.id) || (s.IsLine() && Contains(b.Outline(), s.Route(), Tol()));
                // Being held excuses a text only while it stays inside: one that juts out over its
                // lane's edge goes on to the overlap test. Lines are not in m_holds, which knows
                // only boxes, so a line's route is compared with the box directly.
                if (holder && Contains(b.Outline(), t.extent, Tol())) {
                    continue;
                }
                if (Overlap(t.extent, b.Outline(), Tol())) {
                    Add(Defect::TextOnBox, s.id, b.id);
                }
            }
        }
    }

    void Lines() {
        // Streams come first, then leaders. The combined list serves only the tests for lines on
        // top of each other and lines through texts; the others treat the two kinds apart.
        std::vector<Figure> all = m_lines;
        all.insert(all.end(), m_leaders.begin(), m_leaders.end());
        for (const Figure& line : m_lines) {
            const CheckedShape& l = *line.shape;
            const Path& route = l.Route();
            for (const Figure& box : m_boxes) {
                const CheckedShape& b = *box.shape;
                if (!Near(line.bounds, box.bounds, 0)) {
                    continue;
                }
                // Touching an end box is expected, so only a length inside it beyond the tolerance
                // counts. A line drawn on to the middle of a box an inch wide runs about half an
                // inch inside and is reported.
                if (b.id == l.beginShape || b.id == l.endShape) {
                    if (LengthInside(route, b.Outline(), Tol()) > Tol()) {
                        Add(Defect::LineThroughOwnEnd, l.id, b.id);
                    }
                } else if (InWayOf(b, l) && LengthInside(route, b.Outline(), Tol()) > Tol()) {
                    Add(Defect::LineThroughBox, l.id, b.id);
                }
            }
            // Compares the text's unwrapped width with the whole route, bends included: legs of 1
            // and 0.5 inch offer 1.5 inches to a label.
            if (l.text && PathLength(route) < l.text->naturalWidth) {
                Add(Defect::LabelLongerThanLine, l.id);
            }
        }
        // Only streams are paired here; a leader that meets or crosses a line is no line crossing.
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            for (std::size_t j = i + 1; j < m_lines.size(); ++j) {
                if (Near(m_lines[i].bounds, m_lines[j].bounds, Tol()) &&
                    Cross(m_lines[i].shape->Route(), m_lines[j].shape->Route(), Tol())) {
                    Add(Defect::LineCrossing, m_lines[i].shape->id, m_lines[j].shape->id);
                }
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                // The reach is twice the tolerance, 1 pt by default, since each of the two lines
                // may be off by half a point. The stretch they share must then exceed onTopLength.
                if (Near(all[i].bounds, all[j].bounds, Tol()) &&
                    LengthOnTop(all[i].shape->Route(), all[j].shape->Route(), 2 * Tol()) >
                        m_options.onTopLength) {
                    Add(Defect::LinesOnTop, all[i].shape->id, all[j].shape->id);
                }
            }
        }
        for (const Figure& line : all) {
            const CheckedShape& l = *line.shape;
            for (const Figure& text : m_texts) {
                const CheckedShape& s = *text.shape;
                // A line's own text is excused only when its background hides the line behind it.
                // Another shape's text gets no such allowance.
                if ((s.id == l.id && s.text->background) || !Near(line.bounds, text.bounds, 0)) {
                    continue;
                }
                if (LengthInside(l.Route(), s.text->extent, Tol()) > Tol()) {
                    Add(Defect::LineThroughText, l.id, s.id);
                }
            }
        }
        for (const Figure& leader : m_leaders) {
            const CheckedShape& l = *leader.shape;
            for (const Figure& box : m_boxes) {
                const CheckedShape& b = *box.shape;
                // A leader has to touch its label, and may lie wholly within a lane; neither makes
                // it run through that box.
                if (!Near(leader.bounds, box.bounds, 0) || AtEnd(l, b) ||
                    Contains(b.Outline(), l.Route(), Tol())) {
                    continue;
                }
                if (LengthInside(l.Route(), b.Outline(), Tol()) > Tol()) {
                    Add(Defect::LeaderThroughBox, l.id, b.id);
                }
            }
        }
    }

    // Either end will do, within 1 pt at the default tolerance. Leaders passed IsLine, so the
    // route has a first and a last point.
    bool AtEnd(const CheckedShape& leader, const CheckedShape& box) const {
        const Path& route = leader.Route();
        return DistanceBetween(box.Outline(), {route.front()}) <= 2 * Tol() ||
               DistanceBetween(box.Outline(), {route.back()}) <= 2 * Tol();
    }

    // The line a label belongs to, or null.
    const CheckedShape* LineOf(const CheckedShape& label) const {
        // The ties are tried from the most explicit to the loosest: callout, leader, name prefix.
        // The first that yields a line wins, and a callout to something other than a line falls
        // through to the next.
        if (label.calloutTarget != 0) {
            if (const CheckedShape* target = m_page.Find(label.calloutTarget)) {
                if (target->IsLine()) {
                    return target;
                }
            }
        }
        for (const Figure& leader : m_leaders) {
            // A leader may be drawn from either end, so both are tried as the one at the label.
            // The far end is then looked for on m_lines alone, so a leader never ties a label to
            // another leader.
            const Path& route = leader.shape->Route();
            for (const auto& [own, other] :
                 {std::pair{route.front(), route.back()}, std::pair{route.back(), route.front()}}) {
                if (DistanceBetween(label.Outline(), {own}) > 2 * Tol()) {
                    continue;
                }
                for (const Figure& line : m_lines) {
                    if (DistanceBetween(Closed({other}), line.shape->Route()) <= 2 * Tol()) {
                        return line.shape;
                    }
                }
            }
        }
        // An empty prefix switches the name rule off. Without the first test every name would
        // start with it, and every box would become a label.
        if (m_options.labelPrefix.empty() || !label.name.starts_with(m_options.labelPrefix)) {
            return nullptr;
        }
        // No limit applies to the distance, which lets LabelFarFromLine report a label that has
        // strayed. Of two lines equally near, the first in page order wins; a page without lines
        // gives null.
        const CheckedShape* nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const Figure& line : m_lines) {
            const double d = DistanceBetween(label.Outline(), line.shape->Route());
            if (d < best) {
                best = d;
                nearest = line.shape;
            }
        }
        return nearest;
    }

    void Labels() {
        for (const Figure& box : m_boxes) {
            const CheckedShape* line = LineOf(*box.shape);
            // Measured straight from the outline to the route, whatever path a leader takes. The
            // default limit is 2 / 2.54 = 0.787 inch, so a label 0.7 inch away passes and one at
            // 0.9 is reported.
            if (line != nullptr &&
                DistanceBetween(box.shape->Outline(), line->Route()) > m_options.labelDistance) {
                Add(Defect::LabelFarFromLine, box.shape->id, line->id);
            }
        }
    }

    void OffPage() {
        const double t = Tol();
        // Goes through all the shapes, not the sorted lists, so one that is neither box nor line
        // is checked as well. Each shape gives one finding at most, however many edges it passes.
        // On a page 11 inches wide, a right edge at 11.005 is within the half point and one at
        // 11.01 is not.
        for (const CheckedShape& s : m_page.shapes) {
            std::vector<Point> points = AllPoints(s);
            if (s.text) {
                points.insert(points.end(), s.text->extent.begin(), s.text->extent.end());
            }
            const Bounds b = BoundsOf(points);
            if (!points.empty() && (b.left < -t || b.bottom < -t || b.right > m_page.width + t ||
                                    b.top > m_page.height + t)) {
                Add(Defect::OffPage, s.id);
            }
        }
    }

    // References, not copies: page and options must outlive the checker, as they do in CheckPage
    // and Labels, where it lasts for a single expression.
    const CheckedPage& m_page;
    const CheckOptions& m_options;
    std::vector<Figure> m_boxes;
    std::vector<Figure> m_lines;
    std::vector<Figure> m_leaders;
    std::vector<Figure> m_texts;
    std::set<std::pair<int, int>> m_holds;  // (outer, inner)
    PageReport m_report;
};

}  // namespace

// The 2 cm and 5 pt in these titles are fixed text that matches the defaults in CheckOptions;
// other limits leave the wording as it is.
const char* DefectTitle(Defect defect) {
    // Without a default case, a compiler that warns of unhandled enumerators can point out a
    // defect that has no title.
    switch (defect) {
        case Defect::TextOnText:
            return "text on another text";
        case Defect::TextOnBox:
            return "text on a box it does not belong to";
        case Defect::LineThroughBox:
            return "a line through a box that is not one of its ends";
        case Defect::LineThroughOwnEnd:
            return "a line through its own end box";
        case Defect::LineCrossing:
            return "line crossings";
        case Defect::LabelFarFromLine:
            return "composition label more than 2 cm from its line";
        case Defect::LabelLongerThanLine:
            return "stream label longer than its line";
        case Defect::LeaderThroughBox:
            return "dotted leader through an item box";
        case Defect::OffPage:
            return "shape off the page";
        case Defect::LinesOnTop:
            return "lines on top of each other for more than 5 pt";
        case Defect::TextCut:
            return "text cut by its text block";
        case Defect::LineThroughText:
            return "a line through a text";
        case Defect::TextWithoutFont:
            return "text naming no font";
    }
    return "";
}

PageReport CheckPage(const CheckedPage& page, const CheckOptions& options) {
    return PageChecker(page, options).Check();
}

std::vector<std::pair<int, int>> Labels(const CheckedPage& page, const CheckOptions& options) {
    return PageChecker(page, options).LabelTies();
}

bool CheckDrawingFile(const std::string& path, std::vector<PageReport>& reports, std::string& why,
                      const CheckOptions& options) {
    std::vector<CheckedPage> pages;
    if (!ReadCheckedDrawing(path, pages, why)) {
        return false;
    }
    // Cleared only after a successful read, so a file that fails leaves the caller's earlier
    // reports as they were.
    reports.clear();
    for (const CheckedPage& page : pages) {
        reports.push_back(CheckPage(page, options));
    }
    return true;
}

std::string DefectTable(const std::vector<PageReport>& reports) {
    // Header and rule grow together to keep their columns equal: two pages give "| defect | page 1
    // | page 2 |" over "|---|---|---|".
    std::string table = "| defect |";
    std::string rule = "|---|";
    for (std::size_t p = 0; p < reports.size(); ++p) {
        table += " page " + std::to_string(p + 1) + " |";
        rule += "---|";
    }
    table += "\n" + rule + "\n";
    // Defects with no hits get a row too, so tables of different drawings have the same rows in
    // the same order.
    for (std::size_t d = 0; d < kDefectCount; ++d) {
        table += std::string("| ") + DefectTitle(static_cast<Defect>(d)) + " |";
        for (const PageReport& report : reports) {
            table += " " + std::to_string(report.counts[d]) + " |";
        }
        table += "\n";
    }
    return table;
}

std::string FindingList(const std::vector<CheckedPage>& pages,
                        const std::vector<PageReport>& reports) {
    std::string list;
    // The two lists are matched by position, so reports[p] has to come from pages[p]; the shorter
    // list ends the loop.
    for (std::size_t p = 0; p < reports.size() && p < pages.size(); ++p) {
        const auto name = [&](int id) {
            const CheckedShape* s = pages[p].Find(id);
            // A shape without a name, or one the page does not find, shows as its number alone.
            return std::to_string(id) + (s != nullptr && !s->name.empty() ? " " + s->name : "");
        };
        for (const Finding& f : reports[p].findings) {
            // With unnamed shapes 4 and 9 on a first page called Main, this gives "page 1 (Main):
            // line crossings: 4, 9". A second of 0 leaves out the comma and what follows it.
            list += "page " + std::to_string(p + 1) + " (" + reports[p].name +
                    "): " + DefectTitle(f.defect) + ": " + name(f.first) +
                    (f.second != 0 ? ", " + name(f.second) : "") + "\n";
        }
    }
    return list;
}

}  // namespace drawing_check
