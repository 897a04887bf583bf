#include "platform/afx/message_filter.h"

#include <memory>

#include "platform/com/com_runtime.h"

namespace {
thread_local std::unique_ptr<COleMessageFilter> g_filter;
}

BOOL AfxOleInit() {
    if (!g_filter) {
        CoInitialize(nullptr);
        g_filter = std::make_unique<COleMessageFilter>();
    }
    return TRUE;
}

void AfxOleTerm() {
    if (g_filter) {
        g_filter.reset();
        CoUninitialize();
    }
}

COleMessageFilter* AfxOleGetMessageFilter() {
    return g_filter.get();
}
