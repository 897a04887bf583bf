#include "platform/ui/ui_backend.h"

#include "platform/ui/console_ui.h"
#include "platform/ui/message_box.h"

namespace {

UiBackend*& CurrentBackend() {
    static UiBackend* current = nullptr;
    return current;
}

}  // namespace

UiBackend& GetUiBackend() {
    UiBackend* current = CurrentBackend();
    return current != nullptr ? *current : ConsoleUi::Instance();
}

ScopedUiOverride::ScopedUiOverride(UiBackend& backend) : m_previous(CurrentBackend()) {
    CurrentBackend() = &backend;
}

ScopedUiOverride::~ScopedUiOverride() {
    CurrentBackend() = m_previous;
}

int UiBackend::RunModal(ModalRequest&) {
    return IDCANCEL;
}

bool UiBackend::ChooseColor(ColorRequest&) {
    return false;
}

void UiBackend::DisplayHelp(const CString&, long) {}

void UiBackend::OnUiEvent(const UiEvent&) {}

int AfxMessageBox(const CString& text, UINT type, UINT /*helpId*/) {
    return GetUiBackend().MessageBox(text, CString(kMessageBoxCaption), type);
}
