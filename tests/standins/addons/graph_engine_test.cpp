// A page's graph as a recipe: what crosses into the engine's process comes back as the same
// graph, damaged recipes are refused whole, and the engine process answers with its status.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "standins/addons/layout/engine_process.h"
#include "standins/addons/layout/graph_engine.h"

namespace {

using graph_engine::Layout;
using graph_engine::Recipe;

// Two boxes in a cluster with an HTML-like label, a free end, a labelled edge between them.
Recipe SmallGraph() {
    Recipe r;
    r.Set(0, "rankdir", "LR");
    const int cluster = r.AddSubgraph(0, "cluster_0");
    r.Set(cluster, "margin", "8");
    const int a = r.AddNode(cluster, "b0");
    r.Set(a, "shape", "plain");
    r.Set(a, "label",
          "<TABLE BORDER=\"0\" CELLSPACING=\"0\"><TR><TD FIXEDSIZE=\"TRUE\" WIDTH=\"72\" "
          "HEIGHT=\"36\" PORT=\"b\"></TD></TR></TABLE>",
          true);
    const int b = r.AddNode(cluster, "b1");
    r.Set(b, "shape", "box");
    const int free = r.AddNode(0, "f0s");
    r.Set(free, "shape", "point");
    const int e0 = r.AddEdge(a, b, "e0");
    r.Set(e0, "tailport", "b");
    r.Set(e0, "label", "with spaces, \"quotes\" and a\nline break");
    const int e1 = r.AddEdge(free, a, "e1");
    r.boxes = {a, b};
    r.edges = {e0, e1};
    return r;
}

TEST(GraphEngine, ARecipeComesBackAsTheSameGraph) {
    const Recipe r = SmallGraph();
    Recipe back;
    ASSERT_TRUE(Recipe::Parse(r.Serialize(), back));
    ASSERT_EQ(back.steps().size(), r.steps().size());
    for (std::size_t i = 0; i < r.steps().size(); ++i) {
        SCOPED_TRACE(i);
        const graph_engine::Step& s = r.steps()[i];
        const graph_engine::Step& t = back.steps()[i];
        EXPECT_EQ(t.kind, s.kind);
        EXPECT_EQ(t.owner, s.owner);
        EXPECT_EQ(t.tail, s.tail);
        EXPECT_EQ(t.head, s.head);
        EXPECT_EQ(t.html, s.html);
        EXPECT_EQ(t.name, s.name);
        EXPECT_EQ(t.value, s.value);
    }
    EXPECT_EQ(back.boxes, r.boxes);
    EXPECT_EQ(back.edges, r.edges);
    // ... and lays out as the graph it came from.
    Layout here, there;
    ASSERT_TRUE(graph_engine::LayOut(r, "dot", here));
    ASSERT_TRUE(graph_engine::LayOut(back, "dot", there));
    EXPECT_EQ(there.Flatten(), here.Flatten());
    ASSERT_EQ(here.boxes.size(), 2u);
    EXPECT_DOUBLE_EQ(here.boxes[0].width, 1.0);  // the fixed cell, in inches
    EXPECT_DOUBLE_EQ(here.boxes[0].height, 0.5);
    ASSERT_EQ(here.routes.size(), 2u);
    EXPECT_TRUE(here.routes[0].labelSet);
    EXPECT_GE(here.routes[0].controls.size(), 4u);
}

TEST(GraphEngine, DamagedRecipesAreRefusedWhole) {
    const std::string good = SmallGraph().Serialize();
    Recipe r;
    ASSERT_TRUE(Recipe::Parse(good, r));
    // A node of an object made later, an edge from the graph, a box that is an edge.
    Recipe later;
    later.AddNode(2, "n");
    later.AddNode(0, "m");
    Recipe fromGraph;
    const int n = fromGraph.AddNode(0, "n");
    fromGraph.AddEdge(0, n, "e");
    Recipe boxIsEdge;
    const int p = boxIsEdge.AddNode(0, "p");
    boxIsEdge.boxes = {boxIsEdge.AddEdge(p, p, "e")};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"another format", "digraph page { a -> b }"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"more after the end", good + "1 "},
        {"a name longer than the rest", good.substr(0, good.find("rankdir") - 2) + "999 rankdir"},
        {"an object made later", later.Serialize()},
        {"an edge from the graph", fromGraph.Serialize()},
        {"a box that is an edge", boxIsEdge.Serialize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recipe parsed = SmallGraph();
        EXPECT_FALSE(Recipe::Parse(c.bytes, parsed));
        EXPECT_EQ(parsed.steps().size(), SmallGraph().steps().size());  // left as it was
    }
}

// ServeOneLayout between two temporary files: its status and what it wrote.
int Serve(const std::string& input, std::string& output) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::tmpfile(), std::fclose);
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    const int status = graph_engine::ServeOneLayout(in.get(), out.get());
    std::rewind(out.get());
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0;) {
        output.append(buffer, n);
    }
    return status;
}

TEST(GraphEngine, TheEngineProcessAnswersWithItsStatus) {
    const Recipe r = SmallGraph();
    std::string output;
    ASSERT_EQ(Serve("dot\n" + r.Serialize(), output), 0);
    graph_engine::ApartRun run;
    graph_engine::TakeAnswer(output, r, run);
    ASSERT_TRUE(run.ok) << run.message;
    Layout here;
    ASSERT_TRUE(graph_engine::LayOut(r, "dot", here));
    EXPECT_EQ(run.layout.Flatten(), here.Flatten());

    output.clear();
    EXPECT_EQ(Serve("no such layout\n" + r.Serialize(), output), 1);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(Serve("dot\nnot a recipe", output), 2);
    EXPECT_EQ(Serve(r.Serialize(), output), 2);  // no engine's name before it

    // An answer cut short or of another graph is not taken.
    ASSERT_EQ(Serve("dot\n" + r.Serialize(), output = ""), 0);
    for (const std::string& bad :
         {output.substr(0, output.size() - 8), output.substr(0, 4), std::string()}) {
        graph_engine::ApartRun cut;
        graph_engine::TakeAnswer(bad, r, cut);
        EXPECT_FALSE(cut.ok);
        EXPECT_FALSE(cut.message.empty());
    }
    Recipe other = r;
    other.boxes.pop_back();
    graph_engine::ApartRun misfit;
    graph_engine::TakeAnswer(output, other, misfit);
    EXPECT_FALSE(misfit.ok);
    EXPECT_EQ(misfit.message, "the layout engine's answer does not fit the page");
}

}  // namespace
