#pragma once
// A layout in a process of its own, with a deadline: a run past its deadline is ended and says
// so, so that no page makes a drawing hang, and a crash of the engine ends only that process.
// On Linux the child is forked (engine_process.cpp); on Windows it is daderud-layout-engine.exe
// beside the running program, started with the recipe on its standard input and its numbers
// read from its standard output, and ended at the deadline (engine_process_win.cpp).

#include <string>
#include <vector>

#include "standins/addons/layout/graph_engine.h"

namespace graph_engine {

struct ApartRun {
    bool ok = false;
    bool timedOut = false;
    std::string message;  // why it failed, when it did
    Layout layout;
};

ApartRun LayOutApart(const Recipe& recipe, const char* engine, double deadlineSeconds);

// What both forms share (graph_engine.cpp): the message of a run past its deadline, and the
// answer of an engine process that ended well (its numbers' count, then each, as
// ServeOneLayout writes them) taken into the run.
std::string DeadlineMessage(double deadlineSeconds);
void TakeAnswer(const std::string& bytes, const Recipe& recipe, ApartRun& run);

}  // namespace graph_engine
