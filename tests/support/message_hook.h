#pragma once
// Lets a test act at the moment a message box appears (change a setting that a process started
// later reads, for example), then passes the box on to the user-interface backend in use, which
// answers it as usual.

#include <functional>

#include "platform/ui/ui_backend.h"

namespace daderud_test {

class MessageHook : public UiBackend {
public:
    using Action = std::function<void(const CString& text)>;

    MessageHook();
    ~MessageHook() override;

    // Called with the text of every box, before the box is answered.
    void OnMessage(Action action) { m_action = std::move(action); }

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override;
    bool ChooseColor(ColorRequest& request) override;
    void DisplayHelp(const CString& helpFile, long contextId) override;
    void OnUiEvent(const UiEvent& event) override;

private:
    UiBackend& m_inner;
    ScopedUiOverride m_override;
    Action m_action;
};

}  // namespace daderud_test
