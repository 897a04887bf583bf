/*
 * Creates a fresh Graphviz context on each call; the caller must release it with gvFreeContext.
 */
#include "standins/addons/layout/graph_plugins.h"

namespace graph_engine {

GVC_t* NewContext() {
    return gvContext();
}

}  // namespace graph_engine
