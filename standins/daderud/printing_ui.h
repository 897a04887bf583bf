#pragma once
// A user-interface backend that prints every message box, its caption, its text and the answer
// it got, on a stream, and leaves the showing to the backend it stands over: daderud-vis puts
// it over real windows, so that what the user was told stays in the program's output.

#include <ostream>

#include "platform/ui/ui_backend.h"

class PrintingUi : public UiBackend {
public:
    PrintingUi(UiBackend& inner, std::ostream& out) : m_inner(inner), m_out(out) {}

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(ModalRequest& request) override { return m_inner.RunModal(request); }
    bool ChooseColor(ColorRequest& request) override { return m_inner.ChooseColor(request); }
    void DisplayHelp(const CString& helpFile, long contextId) override {
        m_inner.DisplayHelp(helpFile, contextId);
    }
    void OnUiEvent(const UiEvent& event) override { m_inner.OnUiEvent(event); }
    DialogBaseUnits GetDialogBaseUnits(const CString& fontName, int pointSize) override {
        return m_inner.GetDialogBaseUnits(fontName, pointSize);
    }

private:
    UiBackend& m_inner;
    std::ostream& m_out;
};
