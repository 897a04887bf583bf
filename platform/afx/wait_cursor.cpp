#include "platform/afx/wait_cursor.h"

namespace {
thread_local int g_activeWaitCursors = 0;
}

CWaitCursor::CWaitCursor() {
    ++g_activeWaitCursors;
}
CWaitCursor::~CWaitCursor() {
    --g_activeWaitCursors;
}
int CWaitCursor::GetActiveCount() {
    return g_activeWaitCursors;
}
