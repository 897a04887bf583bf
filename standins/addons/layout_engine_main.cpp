// daderud-layout-engine: the Windows build's layout engine process. An add-on starts it for
// each layout with a deadline (standins/addons/layout/engine_process_win.cpp): it reads the
// engine's name and the page's graph as a recipe from its standard input, lays the graph out and
// writes the engine's places and routes to its standard output (graph_engine.h). Its exit
// status is 0 when it laid the graph out, 1 when the engine failed, 2 when no recipe came.

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standins/addons/layout/graph_engine.h"

int main() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    return graph_engine::ServeOneLayout(stdin, stdout);
}
