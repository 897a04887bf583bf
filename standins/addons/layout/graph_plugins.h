#pragma once
// A Graphviz context with the layouts' plugins: on Linux the plugins Graphviz's installation
// lists (graph_plugins.cpp), on Windows the dot and neato layouts linked into the program
// (graph_plugins_win.cpp), so that no plugin is loaded from disk.

#include <graphviz/gvc.h>

namespace graph_engine {

GVC_t* NewContext();

}  // namespace graph_engine
