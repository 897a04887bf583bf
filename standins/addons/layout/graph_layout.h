#pragma once
// The equipment diagram's layout engine: Graphviz, through its C library. A page is handed over
// as a graph, and the engine's places and routes are read back:
//
// - each box is a node: an HTML-like table of its box (the port "b", where the streams end) and
//   its text block beside it as the item's label position says, both of the sizes the drawing
//   gives them (text_room.h), so the engine keeps room for every text;
// - each connector is an edge from port to port, or from a small free node for an end that
//   stands free; its label is a block as large as the stream's own text stacked over its
//   composition label, so the engine keeps room for both beside the route;
// - boxes of one step or unit procedure column are a cluster when the page has several and the
//   settings ask for clusters.
//
// LayOutPage places and routes with dot (flow left to right, recycles back), with its iteration
// limits bounded by the size of the page. dot orders each column starting from the order the
// graph is handed to it, and one order may leave lines crossing that the other does not: the
// page is handed over both as it lists its boxes and in the opposite order, and the layout whose
// routes (as the page draws them) cross least is kept. The second run starts beside the first,
// and its answer is passed over when the first crosses no line. RoutePage keeps every box where
// it stands and only routes, over those fixed places (neato's -n2: the "nop2" layout). Each run
// happens in a worker process (two, started at the first page and kept warm from one page to
// the next; LayOutPages hands each the next order waiting, of whichever page, as soon as it has
// answered) with a deadline: a worker past its deadline, or failing, is ended and the caller
// falls back, so that no page makes a drawing hang nor a failing engine take the drawing down;
// the next page starts a new worker.
//
// The spacings of the preferences become the engine's: m_alg_as (block to block) the space
// between columns (ranksep) and between clusters, m_alg_ll (line to line) the space between
// neighbours in a column, lines and labels among them (nodesep), m_alg_ln (line to block) the
// room the router keeps around boxes when it routes over fixed places (sep).

#include <functional>
#include <string>
#include <vector>

#include "src/options/options.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/graph_engine.h"

// What a run of the engine did.
struct EngineRun {
    bool ok = false;        // the page has the engine's places and routes
    bool timedOut = false;  // the run passed its deadline and was ended
    std::string engine;     // "dot" or "nop2"
    int mclimit100 = 100;   // dot's crossing minimisation, as a hundredth of its default
    bool reversed = false;  // dot's layout kept had the graph's boxes in reverse order
    int crossings = 0;      // pairs of the routes of dot's layout kept that cross
    std::string message;    // why it failed, when it did
};

struct EngineSettings {
    // The boxes of a column as one cluster, where there are several. Off unless asked for: on
    // the demo's pages clusters double the line crossings, and this Graphviz's dot fails on
    // some pages with clusters (those then fall back).
    bool clusters = false;
    double deadlineSeconds = 30;
    // The orders the graph is handed to dot in, of which the layout crossing least is kept.
    enum class Orders { Listed, Reversed, Both };
    Orders orders = Orders::Both;
};

// How near the end of a route two routes may meet without crossing: where the routes joining
// one box meet it.
constexpr double kCrossingMargin = 0.5 / 72.0;

// Places every box of the page (their sizes and texts as planned) and routes every connector
// with dot; positions are page inches from the content's lower left corner. Boxes, routes and
// label places are changed only when the run succeeds.
EngineRun LayOutPage(PlanPage& page, const COptions& options, const EngineSettings& settings);

// Lays out each page as LayOutPage does, and answers each page's run. The pages' orders are
// handed to the workers one after the other, each worker taking the next as soon as it is done
// with one, so that the workers are never idle while an answer is finished as drawn or while
// one page's other order is still at work. `dress`, when given, is what is done to a page's
// layout once it is finished as drawn (moving it onto its sheet, placing its labels): it is done
// to the layout finished first while the page's other order is still at work, and to the other
// only when the page keeps it, so that a page is most often dressed by the time its slower
// order answers. A page that fails keeps what it was given, undressed. `make`, when given,
// makes each page in place just before it is first needed, in the order of the pages, one
// ahead of the workers, and answers whether the engine is to lay it out: a page it is not to
// is left as made, its run not ok and without a message.
std::vector<EngineRun> LayOutPages(const std::vector<PlanPage*>& pages, const COptions& options,
                                   const EngineSettings& settings,
                                   const std::function<void(PlanPage&)>& dress = nullptr,
                                   const std::function<bool(std::size_t)>& make = nullptr);

// Routes every connector over the boxes where they stand; labels are not placed.
EngineRun RoutePage(PlanPage& page, const COptions& options, const EngineSettings& settings);

// The graph LayOutPage hands the engine for the page, as a recipe (graph_engine.h): what two
// builds' engines are compared on.
graph_engine::Recipe LayOutRecipe(PlanPage page, const COptions& options,
                                  const EngineSettings& settings);

// dot alone on the graph LayOutPage hands it for the page (in the reversed order when the
// settings ask for that order only), in this process, without a deadline and without reading
// anything back: what the engine itself costs (for the benchmarks).
bool RunDotInProcess(PlanPage page, const COptions& options, const EngineSettings& settings);

// Moves every box that is not kept clear of the kept ones (and of each other), straight down
// as far as needed; kept boxes do not move. Answers the boxes moved.
std::vector<std::size_t> MoveClearOfKept(PlanPage& page);

// dot's limits for a graph of that many nodes and edges: crossing minimisation (mclimit) scaled
// down as the graph grows, the network simplex passes (nslimit, nslimit1) and its search size
// bounded, so that the time a page takes grows about in proportion to its size.
struct DotLimits {
    double mclimit = 1;
    double nslimit = 0;  // 0: unbounded
    int searchsize = 30;
    bool remincross = true;
};
DotLimits DotLimitsFor(int nodes, int edges);
