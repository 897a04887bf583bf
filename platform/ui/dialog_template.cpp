#include "platform/ui/dialog_template.h"

#include <map>

#include "platform/ui/ui_backend.h"

namespace {

std::map<UINT, const DialogTemplate*>& Templates() {
    static std::map<UINT, const DialogTemplate*> templates;
    return templates;
}

std::map<UINT, CString>& Strings() {
    static std::map<UINT, CString> strings;
    return strings;
}

}  // namespace

const DialogControl* DialogTemplate::FindControl(int controlId) const {
    for (const DialogControl& c : controls) {
        if (c.id == controlId) {
            return &c;
        }
    }
    return nullptr;
}

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    Templates()[dialogTemplate.id] = &dialogTemplate;
}

void UnregisterDialogTemplate(UINT id) {
    Templates().erase(id);
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    const auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

ScopedDialogTemplate::ScopedDialogTemplate(const DialogTemplate& dialogTemplate)
    : m_id(dialogTemplate.id), m_previous(FindDialogTemplate(dialogTemplate.id)) {
    RegisterDialogTemplate(dialogTemplate);
}

ScopedDialogTemplate::~ScopedDialogTemplate() {
    if (m_previous != nullptr) {
        RegisterDialogTemplate(*m_previous);
    } else {
        UnregisterDialogTemplate(m_id);
    }
}

void RegisterStringResource(UINT id, const char16_t* text) {
    Strings()[id] = CString(text);
}

std::optional<CString> LoadStringResource(UINT id) {
    const auto it = Strings().find(id);
    if (it == Strings().end()) {
        return std::nullopt;
    }
    return it->second;
}

RECT MapDialogRect(const DialogTemplate& dialogTemplate, int x, int y, int cx, int cy) {
    return MapDialogRect(GetUiBackend().GetDialogBaseUnits(dialogTemplate), x, y, cx, cy);
}

RECT MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    const auto mapX = [&](int du) { return du * units.cx / 4; };
    const auto mapY = [&](int du) { return du * units.cy / 8; };
    RECT r;
    r.left = mapX(x);
    r.top = mapY(y);
    r.right = mapX(x + cx);
    r.bottom = mapY(y + cy);
    return r;
}
