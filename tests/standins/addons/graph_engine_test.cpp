// A page's graph as a recipe: what crosses into the engine's worker comes back as the same
// graph, damaged recipes are refused whole, and the worker's stream of requests is answered in
// turn, what the engine cannot lay out with no numbers.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "standins/addons/layout/engine_worker.h"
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

// ServeRequests with the engine's handler between two temporary files, given the requests in
// turn (each its size, then its bytes, as a worker is handed them): its status, and the answers
// it wrote, each its numbers.
int Serve(const std::vector<std::string>& requests, std::vector<std::vector<double>>& answers,
          std::size_t cutShort = 0) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::tmpfile(), std::fclose);
    std::string stream;
    for (const std::string& r : requests) {
        const std::size_t size = r.size();
        stream.append(reinterpret_cast<const char*>(&size), sizeof size);
        stream += r;
    }
    stream.resize(stream.size() - cutShort);
    std::fwrite(stream.data(), 1, stream.size(), in.get());
    std::rewind(in.get());
    const int status = ServeRequests(in.get(), out.get(), graph_engine::AnswerRequest);
    std::rewind(out.get());
    answers.clear();
    for (std::size_t count = 0; std::fread(&count, sizeof count, 1, out.get()) == 1;) {
        std::vector<double> numbers(count);
        if (count > 0) {
            EXPECT_EQ(std::fread(numbers.data(), sizeof(double), count, out.get()), count);
        }
        answers.push_back(std::move(numbers));
    }
    return status;
}

TEST(GraphEngine, TheWorkersStreamIsAnsweredInTurn) {
    const Recipe r = SmallGraph();
    std::vector<std::vector<double>> answers;
    ASSERT_EQ(Serve({graph_engine::Request(r, "dot"), graph_engine::Request(r, "no such layout"),
                     "dot\nnot a recipe", r.Serialize(), graph_engine::Request(r, "dot")},
                    answers),
              0);
    ASSERT_EQ(answers.size(), 5u);
    Layout here;
    ASSERT_TRUE(graph_engine::LayOut(r, "dot", here));
    Layout taken;
    std::string why;
    ASSERT_TRUE(graph_engine::TakeAnswer(answers[0], r, taken, why)) << why;
    EXPECT_EQ(taken.Flatten(), here.Flatten());
    EXPECT_EQ(answers[4], answers[0]);  // the same graph again, the same answer
    // An engine that fails, bytes that are no recipe, a recipe without the engine's name
    // before it: no numbers, and the worker goes on.
    for (std::size_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(answers[k].empty());
        EXPECT_FALSE(graph_engine::TakeAnswer(answers[k], r, taken, why));
        EXPECT_EQ(why, "the layout engine failed");
    }

    // A request cut short ends the stream with status 2, after the whole ones were answered.
    EXPECT_EQ(Serve({graph_engine::Request(r, "dot"), graph_engine::Request(r, "dot")}, answers, 5),
              2);
    EXPECT_EQ(answers.size(), 1u);

    // An answer of another graph, or cut short, is not taken.
    Recipe other = r;
    other.boxes.pop_back();
    EXPECT_FALSE(graph_engine::TakeAnswer(answers[0], other, taken, why));
    EXPECT_EQ(why, "the layout engine's answer does not fit the page");
    const std::vector<double> cut(answers[0].begin(), answers[0].end() - 1);
    EXPECT_FALSE(graph_engine::TakeAnswer(cut, r, taken, why));
    EXPECT_EQ(why, "the layout engine's answer does not fit the page");
}

}  // namespace
