#include "platform/ui/message_box_wx.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/ui/dialog_units_wx.h"
#include "platform/ui/windowing_wx.h"

namespace {

std::vector<int> AnswersOf(UINT buttons) {
    switch (buttons) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        default:
            return {IDOK};
    }
}

const char16_t* LabelOf(int answer) {
    switch (answer) {
        case IDCANCEL:
            return u"Cancel";
        case IDYES:
            return u"&Yes";
        case IDNO:
            return u"&No";
        default:
            return u"OK";
    }
}

wxArtID IconOf(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return wxART_ERROR;
        case MB_ICONQUESTION:
            return wxART_QUESTION;
        case MB_ICONWARNING:
            return wxART_WARNING;
        case MB_ICONINFORMATION:
            return wxART_INFORMATION;
        default:
            return wxArtID();
    }
}

int EscapeOf(const std::vector<int>& answers) {
    for (int a : answers) {
        if (a == IDCANCEL) {
            return IDCANCEL;
        }
    }
    return answers.size() == 1 && answers[0] == IDOK ? IDOK : 0;
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(wxWindow* owner, const CString& text, const CString& caption,
                                   UINT type)
    : m_answers(AnswersOf(type & MB_TYPEMASK)) {
    m_escape = EscapeOf(m_answers);
    long style = wxCAPTION;
    if (m_escape != 0) {
        style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    }
    Create(owner, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize, style);
    ApplyDialogStyle(*this);
    SetEscapeId(wxID_NONE);
    SetFont(DesktopFont());

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = IconOf(type);
    if (!icon.empty()) {
        body->Add(
            new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)),
            0, wxALL | wxALIGN_TOP, 10);
    }
    auto* label = new wxStaticText(this, wxID_ANY, ToWx(text));
    label->Wrap(400);
    body->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(body, 1, wxEXPAND);

    // Buttons of 50 by 14 dialog units in the box's font.
    const DialogBaseUnits units = MeasureBaseUnits(GetFont());
    const wxSize buttonSize((50 * units.cx + 2) / 4, (14 * units.cy + 4) / 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const std::size_t index = ((type & MB_DEFMASK) >> 8) < m_answers.size()
                                  ? ((type & MB_DEFMASK) >> 8)
                                  : m_answers.size() - 1;
    m_default = m_answers[index];
    for (int answer : m_answers) {
        auto* button =
            new wxButton(this, answer, ToWx(LabelOf(answer)), wxDefaultPosition, buttonSize);
        button->Bind(wxEVT_BUTTON, [this, answer](wxCommandEvent&) { EndModal(answer); });
        row->Add(button, 0, wxLEFT | wxRIGHT, 3);
        m_buttons.push_back(button);
    }
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    SetSizerAndFit(top);
    if (wxButton* b = ButtonFor(m_default)) {
        b->SetDefault();
        b->SetFocus();
    }
    Bind(wxEVT_CHAR_HOOK, &MessageBoxWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (m_escape != 0) {
            EndModal(m_escape);
        } else if (e.CanVeto()) {
            e.Veto();
        }
    });
    if (owner != nullptr) {
        CentreOnParent();
    } else {
        CentreOnScreen();
    }
}

wxButton* MessageBoxWindow::ButtonFor(int answer) const {
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        if (m_answers[i] == answer) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void MessageBoxWindow::OnCharHook(wxKeyEvent& event) {
    // A button's marked letter presses it, with Alt or alone (the box has nothing to type in).
    const int key = event.GetKeyCode();
    if ((event.GetModifiers() == wxMOD_NONE || event.GetModifiers() == wxMOD_ALT) &&
        key < WXK_START && wxIsalnum(static_cast<wxChar>(key))) {
        for (int answer : m_answers) {
            if (MnemonicOf(LabelOf(answer)) == wxToupper(static_cast<wxChar>(key))) {
                EndModal(answer);
                return;
            }
        }
    }
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            if (m_escape != 0) {
                EndModal(m_escape);
            }
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            const wxWindow* focus = wxWindow::FindFocus();
            for (std::size_t i = 0; i < m_buttons.size(); ++i) {
                if (m_buttons[i] == focus) {
                    EndModal(m_answers[i]);
                    return;
                }
            }
            EndModal(m_default);
            return;
        }
        default:
            event.Skip();
    }
}
