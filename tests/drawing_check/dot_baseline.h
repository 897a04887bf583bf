#pragma once
// What Graphviz's dot makes of the same graph as a page: the page's items (the boxes its lines
// join, at their sizes), its streams (the lines, each with its label's box as the edge's label,
// so that dot keeps room for it) and the ends that come from no box (points), laid out left to
// right with splines; and how many pairs of its edges cross. A page's crossings are judged
// against that count.

#include <string>

#include "tests/drawing_check/drawing_check.h"

namespace drawing_check {

// The page's graph in dot's language.
std::string DotGraphOf(const CheckedPage& page, const CheckOptions& options = {});

// Runs dot (the program of this path or name) on the page's graph in the folder scratch and
// counts the pairs of edges that cross in its layout; false with the reason when dot fails.
bool DotCrossings(const CheckedPage& page, const std::string& dot, const std::string& scratch,
                  int& crossings, std::string& why, const CheckOptions& options = {});

// What keeps a saved drawing from being handed on as drawn: a line per page and defect found
// ("page 2 (Intermediate B): text on another text: 3"), line crossings only where there are
// more than in dot's layout of the page's graph; then the table and every finding. Empty when
// nothing does. False with the reason when the file cannot be read or dot fails.
bool HandOnProblems(const std::string& file, const std::string& dot, const std::string& scratch,
                    std::string& problems, std::string& why, const CheckOptions& options = {});

// The pairs of edges that cross in dot's plain output.
int CrossingsOfPlainLayout(const std::string& plain);

}  // namespace drawing_check
