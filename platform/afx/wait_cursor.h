#pragma once
// CWaitCursor shows the busy cursor for its lifetime. The platform counts the live wait cursors
// so that tests can see that long-running work shows one and restores it on every exit.

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the busy cursor again after something (a message box) restored the arrow.
    void Restore() {}

    // How many wait cursors are alive on this thread.
    static int GetActiveCount();
};
