#pragma once
// A user-interface backend that passes everything on to the backend that was in use when it was
// made, installed over it for its lifetime. Test helpers derive from it to watch or act on one
// kind of call and leave the answers to the backend underneath.

#include "platform/ui/ui_backend.h"

namespace daderud_test {

class ForwardingUi : public UiBackend {
public:
    ForwardingUi() : m_inner(GetUiBackend()), m_override(*this) {}

    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        return m_inner.MessageBox(text, caption, type);
    }
    int RunModal(ModalRequest& request) override { return m_inner.RunModal(request); }
    bool ChooseColor(ColorRequest& request) override { return m_inner.ChooseColor(request); }
    void DisplayHelp(const CString& helpFile, long contextId) override {
        m_inner.DisplayHelp(helpFile, contextId);
    }
    void OnUiEvent(const UiEvent& event) override { m_inner.OnUiEvent(event); }
    DialogBaseUnits GetDialogBaseUnits(const DialogTemplate& dialogTemplate) override {
        return m_inner.GetDialogBaseUnits(dialogTemplate);
    }

private:
    UiBackend& m_inner;
    ScopedUiOverride m_override;
};

}  // namespace daderud_test
