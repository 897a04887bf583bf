#pragma once
// ModalRequest: one modal showing of a dialog or a property sheet, as the framework hands it to
// the user-interface backend. The backend decides whether it can show the dialog; if it can, it
// calls Create (which builds the windows and initialises the dialog, as the system does before
// the dialog appears), lets the user work until the dialog has ended, and answers the result.
// The windows are destroyed with the request, after the backend has answered.

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/ui/native_window.h"

class CWnd;

class ModalRequest {
public:
    explicit ModalRequest(CWnd& window);
    virtual ~ModalRequest();
    ModalRequest(const ModalRequest&) = delete;
    ModalRequest& operator=(const ModalRequest&) = delete;

    // The dialog or property sheet object being shown.
    CWnd& Window() const { return m_window; }
    // The dialog's template id; 0 for a property sheet.
    virtual UINT TemplateId() const = 0;
    // The caption: the window's text once created, else the template's (or the sheet's) caption.
    virtual CString Caption() const = 0;

    // Builds the windows and initialises the dialog. Answers false when it cannot be created;
    // the backend then answers -1.
    virtual bool Create() = 0;
    bool IsCreated() const { return m_root != nullptr; }
    // True from Create until the dialog ends.
    bool IsOpen() const;
    int Result() const;
    // Ends the dialog with this result without running any of its handlers.
    void ForceEnd(int result);
    // The top-level window, once created.
    NativeWindow* Root() const { return m_root.get(); }

protected:
    std::unique_ptr<NativeWindow> m_root;

private:
    CWnd& m_window;
};
