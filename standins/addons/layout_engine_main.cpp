// daderud-layout-engine: the Windows build's layout engine worker. An add-on starts it at its
// first page and keeps it from page to page (standins/addons/layout/engine_worker_win.cpp): it
// reads requests from its standard input, each the engine's name and a page's graph as a recipe
// (graph_engine.h), lays each graph out and writes the engine's places and routes to its
// standard output, in turn, until its standard input ends (engine_worker.h). A request the
// engine cannot lay out is answered with no numbers. Its exit status is 0 when its input ended
// between requests, 2 when a request was cut short.

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standins/addons/layout/engine_worker.h"
#include "standins/addons/layout/graph_engine.h"

int main() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    return ServeRequests(stdin, stdout, graph_engine::AnswerRequest);
}
