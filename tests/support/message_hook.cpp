#include "tests/support/message_hook.h"

namespace daderud_test {

MessageHook::MessageHook() : m_inner(GetUiBackend()), m_override(*this) {}

MessageHook::~MessageHook() = default;

int MessageHook::MessageBox(const CString& text, const CString& caption, UINT type) {
    if (m_action) {
        m_action(text);
    }
    return m_inner.MessageBox(text, caption, type);
}

int MessageHook::RunModal(ModalRequest& request) {
    return m_inner.RunModal(request);
}

bool MessageHook::ChooseColor(ColorRequest& request) {
    return m_inner.ChooseColor(request);
}

void MessageHook::DisplayHelp(const CString& helpFile, long contextId) {
    m_inner.DisplayHelp(helpFile, contextId);
}

void MessageHook::OnUiEvent(const UiEvent& event) {
    m_inner.OnUiEvent(event);
}

}  // namespace daderud_test
