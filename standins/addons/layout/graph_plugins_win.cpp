// The Windows build's Graphviz is static and loads no plugins: its dot and neato layouts are
// linked in and handed to the context as preloaded libraries.

#include <graphviz/gvplugin.h>

#include "standins/addons/layout/graph_plugins.h"

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_neato_layout_LTX_library;
}

namespace graph_engine {

namespace {

const lt_symlist_t kPreloaded[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {"gvplugin_neato_layout_LTX_library", &gvplugin_neato_layout_LTX_library},
    {nullptr, nullptr},
};

}  // namespace

GVC_t* NewContext() {
    return gvContextPlugins(kPreloaded, 0);
}

}  // namespace graph_engine
