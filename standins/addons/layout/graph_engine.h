#pragma once
// The layout engine's side of a page's layout: a graph as a recipe of plain data (the calls
// that make it with cgraph, in order), which can cross into another process, the graph made
// from it, and the engine's places and routes read back as plain numbers.
//
// The same recipe always makes the same graph, so a layout in a child process is the layout the
// page's own process would have made: the Linux build hands the recipe to a forked child, the
// Windows build writes it to the standard input of daderud-layout-engine.exe
// (engine_process.h).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace graph_engine {

// One call of the recipe. Objects are named by their place in the recipe's list of objects
// (the graph itself is object 0).
struct Step {
    enum Kind : std::uint8_t {
        Subgraph,  // a subgraph of object `owner` named `name`
        Node,      // a node of object `owner` named `name`
        Edge,      // an edge named `name` from node `tail` to node `head`
        Set,       // attribute `name` of object `owner` set to `value` (HTML-like when `html`)
    };
    Kind kind = Set;
    int owner = 0;
    int tail = 0;
    int head = 0;
    bool html = false;
    std::string name;
    std::string value;
};

class Recipe {
public:
    // Each adds an object and answers its number.
    int AddSubgraph(int owner, const std::string& name);
    int AddNode(int owner, const std::string& name);
    int AddEdge(int tail, int head, const std::string& name);
    void Set(int object, const std::string& name, const std::string& value, bool html = false);

    // The objects whose places the layout reads back, in order: the box nodes, the edges.
    std::vector<int> boxes;
    std::vector<int> edges;

    const std::vector<Step>& steps() const { return m_steps; }
    int objects() const { return m_objects; }

    // As bytes and back; Parse answers false for bytes that are no recipe.
    std::string Serialize() const;
    static bool Parse(const std::string& bytes, Recipe& recipe);

private:
    std::vector<Step> m_steps;
    int m_objects = 1;
};

// What the engine gave, as numbers: per box (x, y of its centre, width, height, in points and
// inches as Graphviz keeps them); per edge whether its label was placed and where, and the
// first curve of its route (its start and end arrow points when it has them, and its control
// points); then the graph's bounds.
struct Layout {
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
    };
    struct Point {
        double x = 0, y = 0;
    };
    struct Route {
        bool labelSet = false;
        Point label;
        bool startSet = false, endSet = false;
        Point start, end;
        std::vector<Point> controls;
    };
    std::vector<Box> boxes;
    std::vector<Route> routes;
    Point lowerLeft, upperRight;

    std::vector<double> Flatten() const;
    static bool Unflatten(const std::vector<double>& numbers, std::size_t boxes, std::size_t edges,
                          Layout& layout);
};

// Makes the recipe's graph and lays it out with the engine ("dot", "nop2", ...) in this process:
// false when the engine fails.
bool LayOut(const Recipe& recipe, const char* engine, Layout& layout);
// Only lays it out, reading nothing back (what the engine itself costs).
bool LayOutOnly(const Recipe& recipe, const char* engine);

// The process's Graphviz context, with the layouts' plugins ready: made once, so that forked
// children find it made.
void PrepareEngine();

// The engine process: reads a recipe's bytes (the engine's name, a line, then the recipe) from
// `in`, lays it out and writes the layout's numbers to `out` (their count, then each, as the
// machine holds them). Answers the process's exit status: 0 laid out, 1 the engine failed,
// 2 no recipe came.
int ServeOneLayout(std::FILE* in, std::FILE* out);

}  // namespace graph_engine
