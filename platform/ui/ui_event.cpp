#include "platform/ui/ui_event.h"

#include "platform/ui/dialog.h"
#include "platform/ui/ui_backend.h"

std::string UiEvent::Describe() const {
    std::string text = templateId != 0 ? std::to_string(templateId) : std::string("sheet");
    switch (kind) {
        case Kind::Init:
            return text + " init";
        case Kind::ExchangeIn:
            return text + " in";
        case Kind::ExchangeOut:
            return text + " out";
        case Kind::SetActive:
            return text + " active";
        case Kind::KillActive:
            return text + " kill";
        case Kind::Ok:
            return text + " ok";
        case Kind::Cancel:
            return text + " cancel";
        case Kind::End:
            return text + " end " + std::to_string(result);
    }
    return text;
}

void ReportUiEvent(UiEvent::Kind kind, const CWnd& window, int result) {
    UiEvent event;
    event.kind = kind;
    event.window = &window;
    if (const auto* dialog = dynamic_cast<const CDialog*>(&window)) {
        event.templateId = dialog->GetTemplateId();
    }
    event.result = result;
    GetUiBackend().OnUiEvent(event);
}
