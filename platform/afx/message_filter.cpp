#include "platform/afx/message_filter.h"

#include <memory>

namespace {
thread_local std::unique_ptr<COleMessageFilter> g_filter;
}

BOOL AfxOleInit() {
    if (!g_filter) {
        g_filter = std::make_unique<COleMessageFilter>();
    }
    return TRUE;
}

void AfxOleTerm() {
    g_filter.reset();
}

COleMessageFilter* AfxOleGetMessageFilter() {
    return g_filter.get();
}
