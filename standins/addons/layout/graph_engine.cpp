/*
 * Records the cgraph calls that build a graph as a list of steps, replays them into a Graphviz
 * graph, lays that out and copies the places and routes into plain numbers. Recipe and Layout each
 * have a pair of methods that turn them into bytes or doubles and back, so either can cross a
 * pipe: Serialize and Parse carry the question, Flatten and Unflatten the answer. ServeOneLayout
 * is the far end of that pipe, TakeAnswer the near one. Every layout goes through the one Graphviz
 * context of the process. Object numbers tie it together: Recipe, Parse and Graph must all count
 * them alike.
 */
#include "standins/addons/layout/graph_engine.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/types.h>

#include <charconv>
#include <cstring>
#include <map>

#include "standins/addons/layout/engine_process.h"
#include "standins/addons/layout/graph_plugins.h"

namespace graph_engine {

namespace {

// Serialize writes this line first and Parse refuses bytes that do not start with it. A change to
// the fields of a step or their order calls for a new number here, or two programs built apart
// would misread each other.
constexpr std::string_view kMagic = "daderud-graph-recipe 1\n";

// cgraph's functions take char* where the recipe holds const strings. The pointer is good only as
// long as the string lives unchanged.
char* Text(const std::string& text) {
    return const_cast<char*>(text.c_str());
}

// Made on the first call and kept until the process ends. Graph's destructor asks for it again, so
// a layout is freed with the same context that made it.
GVC_t* Context() {
    static GVC_t* const context = [] {
        GVC_t* gvc = NewContext();
        // A first small layout of each kind loads its plugin. Its one cell has a fixed size and
        // no text, as the cells of the pages have: a text would be sized by Graphviz's own
        // estimate (no text layout plugin is loaded on Windows), after which the Windows build
        // of this Graphviz crashes in the C library's locale on the next page.
        for (const char* engine : {"dot", "nop2"}) {
            Agraph_t* g = agopen(const_cast<char*>("warm"), Agdirected, nullptr);
            Agnode_t* a = agnode(g, const_cast<char*>("a"), 1);
            // nop2 places nothing itself and needs each node's position given; dot does not need
            // it.
            agsafeset(a, const_cast<char*>("pos"), const_cast<char*>("0,0"), const_cast<char*>(""));
            agsafeset(
                a, const_cast<char*>("label"),
                agstrdup_html(g, const_cast<char*>("<TABLE><TR><TD FIXEDSIZE=\"TRUE\" WIDTH=\"10\" "
                                                   "HEIGHT=\"10\"></TD></TR></TABLE>")),
                const_cast<char*>(""));
            if (gvLayout(gvc, g, engine) == 0) {
                gvFreeLayout(gvc, g);
            }
            agclose(g);
        }
        return gvc;
    }();
    return context;
}

// The recipe's graph, made with cgraph in the recipe's order.
class Graph {
public:
    // Replays the steps in order, giving each new object the next number from 1 on, just as the
    // Add methods did, so that a number from the recipe finds its object in m_objects.
    explicit Graph(const Recipe& recipe) {
        m_graph = agopen(const_cast<char*>("page"), Agdirected, nullptr);
        m_objects.assign(static_cast<std::size_t>(recipe.objects()), nullptr);
        m_objects[0] = m_graph;
        int next = 1;
        for (const Step& s : recipe.steps()) {
            // The casts below are unchecked: a step must name objects made before it and of the
            // right kind. Parse checks this for bytes; a recipe built in place must keep it
            // through its own calls.
            void* owner = m_objects[static_cast<std::size_t>(s.owner)];
            switch (s.kind) {
                case Step::Subgraph:
                    m_objects[static_cast<std::size_t>(next++)] =
                        agsubg(static_cast<Agraph_t*>(owner), Text(s.name), 1);
                    break;
                case Step::Node:
                    m_objects[static_cast<std::size_t>(next++)] =
                        agnode(static_cast<Agraph_t*>(owner), Text(s.name), 1);
                    break;
                case Step::Edge:
                    m_objects[static_cast<std::size_t>(next++)] =
                        agedge(static_cast<Agraph_t*>(owner),
                               static_cast<Agnode_t*>(m_objects[static_cast<std::size_t>(s.tail)]),
                               static_cast<Agnode_t*>(m_objects[static_cast<std::size_t>(s.head)]),
                               Text(s.name), 1);
                    break;
                case Step::Set:
                    // The last argument is the default declared for the attribute when the graph
                    // does not know it yet. An HTML-like value must be made with agstrdup_html, or
                    // its table would be taken as literal text.
                    agsafeset(owner, Text(s.name),
                              s.html ? agstrdup_html(m_graph, Text(s.value)) : Text(s.value),
                              const_cast<char*>(""));
                    break;
            }
        }
    }
    // The layout's data hangs on the graph's nodes and edges, so it is freed before the graph is
    // closed, and only when gvLayout succeeded.
    ~Graph() {
        if (m_laid) {
            gvFreeLayout(Context(), m_graph);
        }
        agclose(m_graph);
    }
    // A copy would close the same graph a second time.
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    bool LayOut(const char* engine) {
        m_laid = gvLayout(Context(), m_graph, engine) == 0;
        return m_laid;
    }

    Agraph_t* graph() const { return m_graph; }
    void* object(int n) const { return m_objects[static_cast<std::size_t>(n)]; }

private:
    Agraph_t* m_graph = nullptr;
    std::vector<void*> m_objects;
    bool m_laid = false;
};

void AppendNumber(std::string& out, long long n) {
    out += std::to_string(n);
    out += ' ';
}

// The length goes first, counted in bytes, so a text may hold spaces or line breaks without any
// escaping: "b0" becomes "2 b0 ", and an empty text "0" followed by two spaces.
void AppendText(std::string& out, const std::string& text) {
    AppendNumber(out, static_cast<long long>(text.size()));
    out += text;
    out += ' ';
}

// Reads the recipe's bytes from a position on.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit Reader(const std::string& bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    bool Number(long long& n) {
        const char* begin = m_bytes.data() + m_at;
        const char* end = m_bytes.data() + m_bytes.size();
        const auto [ptr, ec] = std::from_chars(begin, end, n);
        // The space after a number is required, so a number cut off by the end of the bytes is
        // refused rather than read short. One too large for long long fails as well.
        if (ec != std::errc() || ptr == end || *ptr != ' ') {
            return false;
        }
        m_at = static_cast<std::size_t>(ptr - m_bytes.data()) + 1;
        return true;
    }
    bool Int(int& n, long long least, long long most) {
        // The range is checked on the wide value, before the cast to int could change it.
        long long v = 0;
        if (!Number(v) || v < least || v > most) {
            return false;
        }
        n = static_cast<int>(v);
        return true;
    }
    bool Text(std::string& text) {
        long long size = 0;
        // One byte more than the text must be left, for the closing space. Subtracting on the
        // right cannot wrap, as m_at never passes the end.
        if (!Number(size) || size < 0 ||
            static_cast<unsigned long long>(size) + 1 > m_bytes.size() - m_at) {
            return false;
        }
        text.assign(m_bytes, m_at, static_cast<std::size_t>(size));
        m_at += static_cast<std::size_t>(size);
        return m_bytes[m_at++] == ' ';
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_at;
};

}  // namespace

int Recipe::AddSubgraph(int owner, const std::string& name) {
    m_steps.push_back({Step::Subgraph, owner, 0, 0, false, name, {}});
    // The graph itself is object 0 and m_objects starts at 1, so the first object added answers 1
    // and the second 2.
    return m_objects++;
}

int Recipe::AddNode(int owner, const std::string& name) {
    m_steps.push_back({Step::Node, owner, 0, 0, false, name, {}});
    return m_objects++;
}

int Recipe::AddEdge(int tail, int head, const std::string& name) {
    // An edge is always owned by the whole graph, even when both its ends stand in one subgraph;
    // Parse refuses other owners.
    m_steps.push_back({Step::Edge, 0, tail, head, false, name, {}});
    return m_objects++;
}

void Recipe::Set(int object, const std::string& name, const std::string& value, bool html) {
    // Makes no object, so the numbering does not move. Set again later, the same attribute of the
    // same object takes the later value when replayed.
    m_steps.push_back({Step::Set, object, 0, 0, html, name, value});
}

std::string Recipe::Serialize() const {
    std::string out(kMagic);
    AppendNumber(out, static_cast<long long>(m_steps.size()));
    for (const Step& s : m_steps) {
        // Each step is seven fields in this order, which Parse reads back alike. A first node "b0"
        // in the graph gives 1 0 0 0 0, then its name and an empty value.
        AppendNumber(out, s.kind);
        AppendNumber(out, s.owner);
        AppendNumber(out, s.tail);
        AppendNumber(out, s.head);
        AppendNumber(out, s.html ? 1 : 0);
        AppendText(out, s.name);
        AppendText(out, s.value);
    }
    for (const std::vector<int>* list : {&boxes, &edges}) {
        AppendNumber(out, static_cast<long long>(list->size()));
        for (int n : *list) {
            AppendNumber(out, n);
        }
    }
    return out;
}

// Every object a step names must be made before it, and of the kind the step needs.
bool Recipe::Parse(const std::string& bytes, Recipe& recipe) {
    if (bytes.compare(0, kMagic.size(), kMagic) != 0) {
        return false;
    }
    Reader in(bytes, kMagic.size());
    // Filled apart and moved out only at the end, so the caller's recipe is untouched when the
    // bytes are refused.
    Recipe r;
    std::vector<Step::Kind> kinds = {Step::Subgraph};  // of each object: the graph is one
    long long count = 0;
    // A step takes more than one byte, so a count above the number of bytes cannot be true;
    // refusing it here bounds the loop.
    if (!in.Number(count) || count < 0 || static_cast<unsigned long long>(count) > bytes.size()) {
        return false;
    }
    const auto is = [&](int object, Step::Kind kind) {
        return kinds[static_cast<std::size_t>(object)] == kind;
    };
    for (long long i = 0; i < count; ++i) {
        Step s;
        int kind = 0, html = 0;
        // The highest object number made so far, 0 before the first step. Limiting owner, tail and
        // head to it means a step can only name earlier objects, and keeps the lookups in kinds
        // within bounds.
        const int made = static_cast<int>(kinds.size()) - 1;
        if (!in.Int(kind, Step::Subgraph, Step::Set) || !in.Int(s.owner, 0, made) ||
            !in.Int(s.tail, 0, made) || !in.Int(s.head, 0, made) || !in.Int(html, 0, 1) ||
            !in.Text(s.name) || !in.Text(s.value)) {
            return false;
        }
        s.kind = static_cast<Step::Kind>(kind);
        s.html = html == 1;
        switch (s.kind) {
            case Step::Subgraph:
            case Step::Node:
                if (!is(s.owner, Step::Subgraph)) {
                    return false;
                }
                kinds.push_back(s.kind);
                break;
            case Step::Edge:
                if (s.owner != 0 || !is(s.tail, Step::Node) || !is(s.head, Step::Node)) {
                    return false;
                }
                kinds.push_back(s.kind);
                break;
            case Step::Set:
                break;
        }
        r.m_steps.push_back(std::move(s));
    }
    r.m_objects = static_cast<int>(kinds.size());
    for (auto [list, kind] : {std::pair{&r.boxes, Step::Node}, std::pair{&r.edges, Step::Edge}}) {
        long long n = 0;
        if (!in.Number(n) || n < 0 || n > r.m_objects) {
            return false;
        }
        for (long long k = 0; k < n; ++k) {
            int object = 0;
            // Object 0 is the graph and never a box or an edge. The check of the kind matters
            // because LayOut casts these objects to nodes and edges without looking.
            if (!in.Int(object, 1, r.m_objects - 1) || !is(object, kind)) {
                return false;
            }
            list->push_back(object);
        }
    }
    // Bytes left over mean that the two sides disagree about the format.
    if (!in.AtEnd()) {
        return false;
    }
    recipe = std::move(r);
    return true;
}

// Gives 4 numbers a box, 10 a route plus 2 for each control point, and 4 for the bounds: two boxes
// and one route of 4 control points make 8 + 18 + 4 = 30. Box and route counts are not written, so
// Unflatten must be told them.
std::vector<double> Layout::Flatten() const {
    std::vector<double> out;
    for (const Box& b : boxes) {
        out.insert(out.end(), {b.x, b.y, b.width, b.height});
    }
    for (const Route& r : routes) {
        out.insert(out.end(), {r.labelSet ? 1.0 : 0.0, r.label.x, r.label.y, r.startSet ? 1.0 : 0.0,
                               r.start.x, r.start.y, r.endSet ? 1.0 : 0.0, r.end.x, r.end.y,
                               static_cast<double>(r.controls.size())});
        for (const Point& p : r.controls) {
            out.insert(out.end(), {p.x, p.y});
        }
    }
    out.insert(out.end(), {lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y});
    return out;
}

bool Layout::Unflatten(const std::vector<double>& numbers, std::size_t boxCount,
                       std::size_t edgeCount, Layout& layout) {
    std::size_t i = 0;
    const auto take = [&](double& v) {
        if (i >= numbers.size()) {
            return false;
        }
        v = numbers[i++];
        return true;
    };
    const auto flag = [&](bool& v) {
        double d = 0;
        if (!take(d)) {
            return false;
        }
        v = d != 0;
        return true;
    };
    Layout l;
    l.boxes.resize(boxCount);
    for (Box& b : l.boxes) {
        if (!take(b.x) || !take(b.y) || !take(b.width) || !take(b.height)) {
            return false;
        }
    }
    l.routes.resize(edgeCount);
    for (Route& r : l.routes) {
        double n = 0;
        // The order must match Flatten's. The number of control points is held against the size of
        // the whole answer before the resize, so a nonsensical count cannot ask for huge memory.
        if (!flag(r.labelSet) || !take(r.label.x) || !take(r.label.y) || !flag(r.startSet) ||
            !take(r.start.x) || !take(r.start.y) || !flag(r.endSet) || !take(r.end.x) ||
            !take(r.end.y) || !take(n) || n < 0 || n > static_cast<double>(numbers.size())) {
            return false;
        }
        r.controls.resize(static_cast<std::size_t>(n));
        for (Point& p : r.controls) {
            if (!take(p.x) || !take(p.y)) {
                return false;
            }
        }
    }
    // Numbers left over are refused too: they show that the answer belongs to a graph with other
    // boxes or edges.
    if (!take(l.lowerLeft.x) || !take(l.lowerLeft.y) || !take(l.upperRight.x) ||
        !take(l.upperRight.y) || i != numbers.size()) {
        return false;
    }
    layout = std::move(l);
    return true;
}

// 30 seconds reads "the layout engine took longer than 30.00 s".
std::string DeadlineMessage(double deadlineSeconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", deadlineSeconds);
    return std::string("the layout engine took longer than ") + text + " s";
}

// Expects what ServeOneLayout writes: a count of 64 bits, then that many doubles in the machine's
// own form. A failure only sets the message and leaves run.ok as it came.
void TakeAnswer(const std::string& bytes, const Recipe& recipe, ApartRun& run) {
    std::uint64_t count = 0;
    if (bytes.size() < sizeof count) {
        run.message = "the layout engine gave no answer";
        return;
    }
    std::memcpy(&count, bytes.data(), sizeof count);
    // The count is compared with the size first so that the multiplication cannot wrap: a count of
    // 2 to the power 61 times 8 would come to 0 and match an answer of 8 bytes.
    if (count > bytes.size() || bytes.size() != sizeof count + count * sizeof(double)) {
        run.message = "the layout engine's answer was cut short";
        return;
    }
    std::vector<double> numbers(static_cast<std::size_t>(count));
    std::memcpy(numbers.data(), bytes.data() + sizeof count, numbers.size() * sizeof(double));
    if (!Layout::Unflatten(numbers, recipe.boxes.size(), recipe.edges.size(), run.layout)) {
        run.message = "the layout engine's answer does not fit the page";
        return;
    }
    run.ok = true;
}

void PrepareEngine() {
    Context();
}

bool LayOut(const Recipe& recipe, const char* engine, Layout& layout) {
    Graph graph(recipe);
    if (!graph.LayOut(engine)) {
        return false;
    }
    // Everything is copied out while the graph lives, since its destructor frees the layout on
    // return. The caller's layout changes only on success.
    Layout l;
    for (int object : recipe.boxes) {
        Agnode_t* node = static_cast<Agnode_t*>(graph.object(object));
        l.boxes.push_back({ND_coord(node).x, ND_coord(node).y, ND_width(node), ND_height(node)});
    }
    for (int object : recipe.edges) {
        Agedge_t* edge = static_cast<Agedge_t*>(graph.object(object));
        Layout::Route route;
        // An edge without a label has no label record, and one with a label may still not have
        // been placed.
        if (ED_label(edge) != nullptr && ED_label(edge)->set) {
            route.labelSet = true;
            route.label = {ED_label(edge)->pos.x, ED_label(edge)->pos.y};
        }
        const splines* spl = ED_spl(edge);
        // An edge the engine gave no curve still gets an entry, without control points, so that
        // routes stay in step with recipe.edges.
        if (spl != nullptr && spl->size > 0) {
            const bezier& bz = spl->list[0];
            route.startSet = bz.sflag != 0;
            route.start = {bz.sp.x, bz.sp.y};
            route.endSet = bz.eflag != 0;
            route.end = {bz.ep.x, bz.ep.y};
            // The control points are those of joined cubic curves, each sharing its last point
            // with the next one's first: 7 points are two curves.
            for (int k = 0; k < bz.size; ++k) {
                route.controls.push_back({bz.list[k].x, bz.list[k].y});
            }
        }
        l.routes.push_back(std::move(route));
    }
    const boxf bb = GD_bb(graph.graph());
    l.lowerLeft = {bb.LL.x, bb.LL.y};
    l.upperRight = {bb.UR.x, bb.UR.y};
    layout = std::move(l);
    return true;
}

bool LayOutOnly(const Recipe& recipe, const char* engine) {
    Graph graph(recipe);
    return graph.LayOut(engine);
}

// Reads until its input ends, so the sender must close its end before waiting for the answer. Both
// streams must be binary where the platform tells the modes apart, as the answer holds raw
// doubles.
int ServeOneLayout(std::FILE* in, std::FILE* out) {
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.append(buffer, n);
    }
    const std::size_t line = bytes.find('\n');
    Recipe recipe;
    // The first line break ends the engine's name; later ones belong to the recipe.
    if (line == std::string::npos || !Recipe::Parse(bytes.substr(line + 1), recipe)) {
        return 2;
    }
    const std::string engine = bytes.substr(0, line);
    Layout layout;
    if (!LayOut(recipe, engine.c_str(), layout)) {
        return 1;
    }
    const std::vector<double> numbers = layout.Flatten();
    const std::uint64_t count = numbers.size();
    if (std::fwrite(&count, sizeof count, 1, out) != 1 ||
        std::fwrite(numbers.data(), sizeof(double), numbers.size(), out) != numbers.size() ||
        std::fflush(out) != 0) {
        return 1;
    }
    return 0;
}

}  // namespace graph_engine
