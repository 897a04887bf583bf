#include "platform/ui/modal_request.h"

#include "platform/ui/wnd.h"

ModalRequest::ModalRequest(CWnd& window) : m_window(window) {}

ModalRequest::~ModalRequest() {
    if (m_window.ContinueModal()) {
        m_window.EndModalLoop(m_window.GetModalResult());
    }
    m_root.reset();
}

bool ModalRequest::IsOpen() const {
    return IsCreated() && m_window.ContinueModal();
}

int ModalRequest::Result() const {
    return m_window.GetModalResult();
}

void ModalRequest::ForceEnd(int result) {
    m_window.EndModalLoop(result);
}
