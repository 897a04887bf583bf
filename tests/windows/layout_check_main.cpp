// layout_check RECIPE NUMBERS [RECIPE NUMBERS...]: lays the graph of each recipe file (the
// engine's name on its first line, then the recipe, graph_engine.h) out with this build's engine
// and compares its places and routes with a list of numbers, one a line, that another build's
// engine gave for it. Built for the build machine over its Graphviz, to hold the Windows build's
// engine to the Linux build's. Exit status 0 when they all agree to a millionth (relative, at
// least a millionth of a point), 1 when any differ, 2 on bad input.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standins/addons/layout/graph_engine.h"

namespace {

// 0 when the engine here gives the numbers of the file, 1 when not, 2 on bad input.
int Check(const char* recipePath, const char* numbersPath) {
    std::ifstream recipeFile(recipePath, std::ios::binary);
    std::stringstream bytes;
    bytes << recipeFile.rdbuf();
    const std::string all = bytes.str();
    const std::size_t line = all.find('\n');
    graph_engine::Recipe recipe;
    if (line == std::string::npos || !graph_engine::Recipe::Parse(all.substr(line + 1), recipe)) {
        std::fprintf(stderr, "%s holds no recipe\n", recipePath);
        return 2;
    }
    std::vector<double> theirs;
    std::ifstream numbers(numbersPath);
    for (double v = 0; numbers >> v;) {
        theirs.push_back(v);
    }
    graph_engine::Layout layout;
    if (!graph_engine::LayOut(recipe, all.substr(0, line).c_str(), layout)) {
        std::fprintf(stderr, "the engine cannot lay %s out\n", recipePath);
        return 2;
    }
    const std::vector<double> ours = layout.Flatten();
    if (ours.size() != theirs.size()) {
        std::printf("%s: %zu numbers here, %zu there\n", recipePath, ours.size(), theirs.size());
        return 1;
    }
    int differ = 0;
    double most = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const double d = std::fabs(ours[i] - theirs[i]);
        most = std::max(most, d);
        if (d > 1e-6 * std::max(1.0, std::fabs(ours[i]))) {
            std::printf("%s: number %zu: %.17g here, %.17g there\n", recipePath, i, ours[i],
                        theirs[i]);
            ++differ;
        }
    }
    std::printf("%s: %zu numbers compared, %d differ, the largest difference %g\n", recipePath,
                ours.size(), differ, most);
    return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 != 1) {
        std::fprintf(stderr, "usage: layout_check RECIPE NUMBERS [RECIPE NUMBERS...]\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        status = std::max(status, Check(argv[i], argv[i + 1]));
    }
    return status;
}
