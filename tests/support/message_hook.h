#pragma once
// Lets a test act at the moment a message box appears (change a setting that a process started
// later reads, for example), then passes the box on to the user-interface backend in use, which
// answers it as usual.

#include <functional>

#include "tests/support/forwarding_ui.h"

namespace daderud_test {

class MessageHook : public ForwardingUi {
public:
    using Action = std::function<void(const CString& text)>;

    // Called with the text of every box, before the box is answered.
    void OnMessage(Action action) { m_action = std::move(action); }

    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        if (m_action) {
            m_action(text);
        }
        return ForwardingUi::MessageBox(text, caption, type);
    }

private:
    Action m_action;
};

}  // namespace daderud_test
