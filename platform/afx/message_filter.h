#pragma once
// The OLE message filter of a thread. It decides whether a call into another process that is
// busy, or that does not answer, shows the server-busy or the not-responding dialog. A thread
// gets its filter from AfxOleInit and loses it with AfxOleTerm; AfxOleGetMessageFilter answers
// null on a thread without one.

#include "platform/win/wintypes.h"

class COleMessageFilter {
public:
    void EnableBusyDialog(BOOL enable = TRUE) { m_busyDialog = enable != FALSE; }
    void EnableNotRespondingDialog(BOOL enable = TRUE) { m_notRespondingDialog = enable != FALSE; }
    bool IsBusyDialogEnabled() const { return m_busyDialog; }
    bool IsNotRespondingDialogEnabled() const { return m_notRespondingDialog; }

private:
    bool m_busyDialog = true;
    bool m_notRespondingDialog = true;
};

// Initialises OLE on the calling thread (COM included: CoInitialize) and gives it a message
// filter with both dialogs on. Answers TRUE; a second call on the same thread keeps the
// existing filter and initialises nothing more.
BOOL AfxOleInit();
// Ends OLE on the calling thread (CoUninitialize for AfxOleInit's CoInitialize) and drops its
// message filter.
void AfxOleTerm();
COleMessageFilter* AfxOleGetMessageFilter();
