/*
 * Describes a page as a graph in dot's language, has dot lay it out in a child process and counts
 * the pairs of splines that cross, as a yardstick for the page's own crossings. DotCrossings
 * writes page.gv into the scratch folder, dot writes page.plain beside it, and
 * CrossingsOfPlainLayout reads that text back. Both names are fixed, so each page replaces the
 * files of the one before, and two runs at the same time need scratch folders of their own.
 * HandOnProblems goes through a file's pages this way and sets both counts side by side.
 */
#include "tests/drawing_check/dot_baseline.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

extern char** environ;

namespace drawing_check {

namespace {

// Fixed notation with six decimals keeps exponents out of the graph text: 0.05 becomes 0.050000.
std::string Num(double v) {
    std::ostringstream out;
    out.precision(6);
    out << std::fixed << v;
    return out.str();
}

// A cubic Bezier spline through dot's control points, in straight pieces.
Path Flatten(const std::vector<Point>& controls) {
    Path path;
    if (controls.empty()) {
        return path;
    }
    path.push_back(controls.front());
    // Neighbouring curves share a control point, hence the step of 3: seven points make two
    // curves, 0 to 3 and 3 to 6. With fewer than four points only the first one is left in the
    // path.
    for (std::size_t i = 0; i + 3 < controls.size(); i += 3) {
        const Point p0 = controls[i];
        const Point p1 = controls[i + 1];
        const Point p2 = controls[i + 2];
        const Point p3 = controls[i + 3];
        constexpr int kPieces = 16;
        // Starts at 1 because p0 is already in the path; k = 16 gives s = 1, which is p3 itself.
        // Seven control points thus become 1 + 2 * 16 = 33 path points.
        for (int k = 1; k <= kPieces; ++k) {
            const double s = static_cast<double>(k) / kPieces;
            const double r = 1 - s;
            path.push_back(
                {r * r * r * p0.x + 3 * r * r * s * p1.x + 3 * r * s * s * p2.x + s * s * s * p3.x,
                 r * r * r * p0.y + 3 * r * r * s * p1.y + 3 * r * s * s * p2.y +
                     s * s * s * p3.y});
        }
    }
    return path;
}

}  // namespace

// The edges go into a string of their own while the boxes they join gather in nodes, and the box
// statements are put in front at the end. A box that no line is glued to gets no node and so takes
// no room in dot's layout.
std::string DotGraphOf(const CheckedPage& page, const CheckOptions& options) {
    std::map<int, int> labelOf;  // line -> label box
    for (const auto& [label, line] : Labels(page, options)) {
        // Where several labels are tied to one line, the last in page order gives the edge its
        // label size.
        labelOf[line] = label;
    }
    std::set<int> nodes;
    std::string edges;
    int freeEnds = 0;
    for (const CheckedShape& line : page.shapes) {
        if (!line.IsLine() || (line.beginShape == 0 && line.endShape == 0)) {
            continue;  // leaders and lines that join nothing are no streams
        }
        std::string ends[2];
        int index = 0;
        for (int end : {line.beginShape, line.endShape}) {
            // An end glued to something that is not a box is treated like a loose one. Each such
            // end gets a number of its own, so two loose lines never meet in a shared point.
            if (end != 0 && page.Find(end) != nullptr && page.Find(end)->IsBox()) {
                nodes.insert(end);
                ends[index] = "n" + std::to_string(end);
            } else {
                ends[index] = "free" + std::to_string(++freeEnds);
                edges += "  " + ends[index] + " [shape=point, width=0.05];\n";
            }
            ++index;
        }
        edges += "  " + ends[0] + " -> " + ends[1];
        if (const auto label = labelOf.find(line.id); label != labelOf.end()) {
            // The label becomes an empty table cell of fixed size in whole points, 72 to the inch,
            // rounded by adding 0.5 before the cut: 0.8 inch is 57.6, then 58.1, then 58. The id
            // comes from Labels for this same page, so the shape is there to be found.
            const Bounds b = BoundsOf(page.Find(label->second)->Outline());
            edges +=
                " [label=<<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLPADDING=\"0\" "
                "CELLSPACING=\"0\"><TR><TD FIXEDSIZE=\"TRUE\" WIDTH=\"" +
                std::to_string(static_cast<int>((b.right - b.left) * 72 + 0.5)) + "\" HEIGHT=\"" +
                std::to_string(static_cast<int>((b.top - b.bottom) * 72 + 0.5)) +
                "\"></TD></TR></TABLE>>]";
        }
        edges += ";\n";
    }
    std::string graph =
        "digraph page {\n  rankdir=LR;\n  splines=true;\n"
        "  node [shape=box, fixedsize=true, label=\"\"];\n";
    // The set yields the ids in ascending order, so the same page gives the same node order. Sizes
    // stay in inches, the unit of dot's width and height.
    for (int id : nodes) {
        const Bounds b = BoundsOf(page.Find(id)->Outline());
        graph += "  n" + std::to_string(id) + " [width=" + Num(b.right - b.left) +
                 ", height=" + Num(b.top - b.bottom) + "];\n";
    }
    return graph + edges + "}\n";
}

int CrossingsOfPlainLayout(const std::string& plain) {
    std::vector<Path> edges;
    std::istringstream lines(plain);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        std::string tail;
        std::string head;
        std::size_t n = 0;
        // An edge statement gives its tail, its head and the number of control points, then that
        // many x y pairs. What follows them, such as the label and style, is left unread.
        if (!(words >> kind) || kind != "edge" || !(words >> tail >> head >> n)) {
            continue;
        }
        std::vector<Point> controls(n);
        for (Point& p : controls) {
            words >> p.x >> p.y;
        }
        // An edge whose coordinates break off or do not parse is left out of the count.
        if (words) {
            edges.push_back(Flatten(controls));
        }
    }
    int crossings = 0;
    // Takes each pair of edges once. The tolerance is half a point in inches, the same as the
    // default in CheckOptions; the two have to agree for the counts to be comparable.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            crossings += Cross(edges[i], edges[j], 0.5 / 72) ? 1 : 0;
        }
    }
    return crossings;
}

bool DotCrossings(const CheckedPage& page, const std::string& dot, const std::string& scratch,
                  int& crossings, std::string& why, const CheckOptions& options) {
    const std::string in = scratch + "/page.gv";
    const std::string out = scratch + "/page.plain";
    // The unnamed stream closes at the end of this statement, so the graph is written out before
    // dot opens it.
    std::ofstream(in) << DotGraphOf(page, options);
    std::vector<std::string> args = {dot, "-Tplain", "-o", out, in};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn call
    // has returned. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks dot up on the PATH when it is a bare name. No shell is involved, so spaces in the
    // scratch path need no quoting.
    if (posix_spawnp(&pid, dot.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        why = "cannot start " + dot;
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A dot ended by a signal counts as failed, just like one with a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = dot + " failed on the graph of page \"" + page.name + "\"";
        return false;
    }
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    crossings = CrossingsOfPlainLayout(text.str());
    return true;
}

bool HandOnProblems(const std::string& file, const std::string& dot, const std::string& scratch,
                    std::string& problems, std::string& why, const CheckOptions& options) {
    std::vector<CheckedPage> pages;
    if (!ReadCheckedDrawing(file, pages, why)) {
        return false;
    }
    std::vector<PageReport> reports;
    // Cleared only once the file has been read. If dot fails on a later page, lines of earlier
    // pages may already stand here, so the text means something only when the result is true.
    problems.clear();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        reports.push_back(CheckPage(pages[p], options));
        int dotCrossings = 0;
        if (!DotCrossings(pages[p], dot, scratch, dotCrossings, why, options)) {
            return false;
        }
        const std::string page = "page " + std::to_string(p + 1) + " (" + pages[p].name + "): ";
        for (std::size_t d = 0; d < kDefectCount; ++d) {
            const auto defect = static_cast<Defect>(d);
            const int count = reports.back().counts[d];
            // Crossings count only beyond dot's own: with 5 in dot's layout, 5 on the page pass
            // and 6 are reported. Any other defect is reported from the first one.
            if (defect == Defect::LineCrossing && count > dotCrossings) {
                problems += page + DefectTitle(defect) + ": " + std::to_string(count) +
                            ", dot's layout " + std::to_string(dotCrossings) + "\n";
            } else if (defect != Defect::LineCrossing && count != 0) {
                problems += page + DefectTitle(defect) + ": " + std::to_string(count) + "\n";
            }
        }
    }
    // Once anything is reported, the table and list show everything found, including crossings
    // that dot's layout would have excused.
    if (!problems.empty()) {
        problems += "\n" + DefectTable(reports) + "\n" + FindingList(pages, reports);
    }
    return true;
}

}  // namespace drawing_check
