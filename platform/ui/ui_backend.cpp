#include "platform/ui/ui_backend.h"

#include "platform/ui/dialog_template.h"

#include "platform/ui/message_box.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/ui_choice.h"

namespace {

UiBackend*& CurrentBackend() {
    static UiBackend* current = nullptr;
    return current;
}

}  // namespace

UiBackend& GetUiBackend() {
    UiBackend* current = CurrentBackend();
    return current != nullptr ? *current : ProcessUiBackend();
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

DialogBaseUnits UiBackend::GetDialogBaseUnits(const DialogTemplate& dialogTemplate) {
    const int points = dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8;
    return DialogBaseUnits{(6 * points + 4) / 8, (13 * points + 4) / 8};
}

int AfxMessageBox(const CString& text, UINT type, UINT /*helpId*/) {
    const int answer = GetUiBackend().MessageBox(text, CString(kMessageBoxCaption), type);
    TranscriptEntry entry;
    entry.text = text;
    entry.buttons = type & MB_TYPEMASK;
    entry.answer = answer;
    RecordInTranscripts(entry);
    return answer;
}
