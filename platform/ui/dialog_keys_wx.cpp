#include "platform/ui/dialog_window_wx.h"

#include <gtk/gtk.h>

#include "platform/ui/windowing_wx.h"

// The keyboard in a dialog, as the system's dialog manager takes it: Escape, Enter, F1, Alt
// with a marked letter, and a sheet's Ctrl+Tab and Ctrl+Page Down; Tab and Shift+Tab are the
// toolkit's own, in template order.

NativeWindow* DialogWindow::FocusedNative() const {
    // The toolkit's focus may sit on a part of a control (the button of a drop-down list).
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(GetHandle()));
    for (GtkWidget* w = focus; w != nullptr; w = gtk_widget_get_parent(w)) {
        for (const auto& m : m_mirrors) {
            if (m->widget->GetHandle() == w) {
                return m->native;
            }
        }
    }
    return nullptr;
}

bool DialogWindow::PressMnemonic(wxChar letter) {
    NativeWindow* page = ActiveChildDialog(Root());
    for (NativeWindow* scope : {page, Root()}) {
        if (scope == nullptr) {
            continue;
        }
        const auto& children = scope->children;
        for (std::size_t i = 0; i < children.size(); ++i) {
            NativeWindow& c = *children[i];
            if (c.kind == WindowKind::Dialog || !c.IsVisibleChain() || !c.IsEnabledChain() ||
                MnemonicOf(c.text) != wxToupper(letter)) {
                continue;
            }
            const MirrorKind kind = MirrorKindOf(c);
            if (kind == MirrorKind::Label || kind == MirrorKind::GroupBox) {
                // A label's letter moves to the control that follows it in the tab order.
                for (std::size_t j = i + 1; j < children.size(); ++j) {
                    const auto it = m_byNative.find(children[j].get());
                    if (it != m_byNative.end() && TakesFocus(*it->second)) {
                        it->second->widget->SetFocus();
                        return true;
                    }
                }
                return true;
            }
            NativeWindow* control = &c;
            if (const auto it = m_byNative.find(control); it != m_byNative.end()) {
                it->second->widget->SetFocus();
            }
            if (c.kind == WindowKind::Button) {
                Route([control] { return ClickControl(control); });
            }
            return true;
        }
    }
    return false;
}

bool DialogWindow::StepTab(int step) {
    if (m_tabs == nullptr || m_tabWindow == nullptr || !m_tabWindow->IsEnabledChain()) {
        return false;
    }
    const int count = static_cast<int>(m_tabWindow->items.size());
    if (count == 0) {
        return false;
    }
    NativeWindow* page = ActiveChildDialog(Root());
    const int current = m_tabWindow->curSel < 0 ? 0 : m_tabWindow->curSel;
    const int target = ((current + step) % count + count) % count;
    Route([this, target] { return SelectTab(Root(), target); });
    // The focus goes to the first control of the page that comes.
    if (m_request.IsOpen() && ActiveChildDialog(Root()) != page) {
        FocusFirstControl();
    }
    return true;
}

void DialogWindow::OnCharHook(wxKeyEvent& event) {
    // Ctrl+Tab and Ctrl+Page Down go to the next page of a sheet, Ctrl+Shift+Tab and Ctrl+Page
    // Up to the one before (round from the last to the first), wherever the focus is.
    const int key = event.GetKeyCode();
    if (m_tabs != nullptr && (event.GetModifiers() & wxMOD_CONTROL) != 0 &&
        (event.GetModifiers() & ~(wxMOD_CONTROL | wxMOD_SHIFT)) == 0) {
        const bool shift = (event.GetModifiers() & wxMOD_SHIFT) != 0;
        int step = 0;
        if (key == WXK_TAB) {
            step = shift ? -1 : 1;
        } else if (!shift && (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN)) {
            step = 1;
        } else if (!shift && (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP)) {
            step = -1;
        }
        if (step != 0 && StepTab(step)) {
            return;
        }
    }
    if (event.GetModifiers() == wxMOD_ALT && event.GetKeyCode() < WXK_START &&
        wxIsalnum(static_cast<wxChar>(event.GetKeyCode()))) {
        if (!PressMnemonic(static_cast<wxChar>(event.GetKeyCode()))) {
            event.Skip();
        }
        return;
    }
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            Route([this] { return PressEscape(Root()); });
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            NativeWindow* focus = FocusedNative();
            if (focus != nullptr && focus->kind == WindowKind::Edit &&
                (focus->style & ES_MULTILINE) != 0) {
                event.Skip();
                return;
            }
            if (focus != nullptr && focus->kind == WindowKind::Button &&
                MirrorKindOf(*focus) == MirrorKind::PushButton) {
                Route([focus] { return ClickControl(focus); });
                return;
            }
            Route([this] { return PressEnter(Root()); });
            return;
        }
        case WXK_F1: {
            NativeWindow* focus = FocusedNative();
            if (focus != nullptr && focus->kind == WindowKind::Dialog) {
                focus = nullptr;
            }
            Route([this, focus] { return PressF1(Root(), focus); });
            return;
        }
        default:
            event.Skip();
    }
}
