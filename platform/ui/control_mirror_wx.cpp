#include "platform/ui/control_mirror_wx.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/windowing_wx.h"

namespace {

// The width of the edge that lies outside the window's client area.
int EdgeOf(const NativeWindow& native) {
    return std::max(
        0, (static_cast<int>(native.rect.right - native.rect.left) - native.ClientWidth()) / 2);
}

GtkLabel* LabelOf(wxWindow* widget) {
    GtkWidget* handle = widget->GetHandle();
    if (handle == nullptr) {
        return nullptr;
    }
    if (GTK_IS_LABEL(handle)) {
        return GTK_LABEL(handle);
    }
    if (GTK_IS_BIN(handle)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(handle));
        if (child != nullptr && GTK_IS_LABEL(child)) {
            return GTK_LABEL(child);
        }
    }
    return nullptr;
}

// Several lines for BS_MULTILINE buttons and every wrapping static, aligned as the style asks.
void ShapeLabel(wxWindow* widget, const NativeWindow& native, MirrorKind kind) {
    GtkLabel* label = LabelOf(widget);
    if (label == nullptr) {
        return;
    }
    if (kind == MirrorKind::Label) {
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        const DWORD align = native.style & 0x3;
        gtk_label_set_xalign(label, align == SS_CENTER ? 0.5f : (align == SS_RIGHT ? 1.0f : 0.0f));
        gtk_label_set_justify(label, align == SS_CENTER  ? GTK_JUSTIFY_CENTER
                                     : align == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                         : GTK_JUSTIFY_LEFT);
        gtk_label_set_yalign(label, (native.style & SS_CENTERIMAGE) != 0 ? 0.5f : 0.0f);
        return;
    }
    if ((native.style & BS_MULTILINE) == 0) {
        // A text longer than its frame is cut short with an ellipsis rather than pushing the
        // control out of its frame.
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        return;
    }
    {
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        // A label that wraps asks for little width, so that the frame decides where it wraps.
        gtk_label_set_width_chars(label, 1);
        const DWORD horizontal = native.style & BS_CENTER;
        gtk_label_set_justify(label, horizontal == BS_CENTER  ? GTK_JUSTIFY_CENTER
                                     : horizontal == BS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                              : GTK_JUSTIFY_LEFT);
        gtk_label_set_xalign(label, horizontal == BS_CENTER  ? 0.5f
                                    : horizontal == BS_RIGHT ? 1.0f
                                                             : 0.0f);
        const DWORD vertical = native.style & BS_VCENTER;
        gtk_label_set_yalign(label, vertical == BS_TOP      ? 0.0f
                                    : vertical == BS_BOTTOM ? 1.0f
                                                            : 0.5f);
        gtk_widget_set_valign(GTK_WIDGET(label), GTK_ALIGN_FILL);
        gtk_widget_set_hexpand(GTK_WIDGET(label), TRUE);
    }
}

wxArrayString Entries(const std::vector<CString>& items) {
    wxArrayString entries;
    for (const CString& item : items) {
        entries.Add(ToWx(item));
    }
    return entries;
}

}  // namespace

MirrorKind MirrorKindOf(const NativeWindow& native) {
    switch (native.kind) {
        case WindowKind::Button:
            switch (native.ButtonType()) {
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX:
                case BS_3STATE:
                case BS_AUTO3STATE:
                    return MirrorKind::CheckBox;
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON:
                    return MirrorKind::RadioButton;
                case BS_GROUPBOX:
                    return MirrorKind::GroupBox;
                default:
                    return MirrorKind::PushButton;
            }
        case WindowKind::Edit:
            return MirrorKind::Edit;
        case WindowKind::Static:
            // A static without a text that has an edge, or that a control object of the
            // dialog took over, is drawn by its painting; any other is a label.
            return native.text.IsEmpty() && (EdgeOf(native) > 0 || native.attached != nullptr)
                       ? MirrorKind::Picture
                       : MirrorKind::Label;
        case WindowKind::ComboBox:
            return (native.style & 0x3) == CBS_DROPDOWNLIST ? MirrorKind::List
                                                            : MirrorKind::ComboEdit;
        case WindowKind::Tab:
            return MirrorKind::Tabs;
        case WindowKind::Dialog:
            return MirrorKind::Page;
    }
    return MirrorKind::Label;
}

Mirror CreateControlMirror(wxWindow* parent, NativeWindow& native, const wxPoint& position,
                           const wxSize& size, const wxFont& font) {
    Mirror m;
    m.native = &native;
    m.kind = MirrorKindOf(native);
    const wxString text = ToWx(native.text);
    const int id = native.id > 0 ? native.id : wxID_ANY;
    switch (m.kind) {
        case MirrorKind::PushButton:
            m.widget = new wxButton(parent, id, text, position, size);
            break;
        case MirrorKind::CheckBox: {
            const DWORD type = native.ButtonType();
            long style = (native.style & BS_LEFTTEXT) != 0 ? wxALIGN_RIGHT : 0;
            if (type == BS_3STATE || type == BS_AUTO3STATE) {
                style |= wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
            }
            m.widget = new wxCheckBox(parent, id, text, position, size, style);
            break;
        }
        case MirrorKind::RadioButton:
            m.widget = new wxRadioButton(parent, id, text, position, size,
                                         (native.style & WS_GROUP) != 0 ? wxRB_GROUP : 0);
            break;
        case MirrorKind::GroupBox:
            m.widget = new wxStaticBox(parent, id, text, position, size);
            break;
        case MirrorKind::Edit: {
            long style = 0;
            if ((native.style & ES_MULTILINE) != 0) {
                style |= wxTE_MULTILINE;
            }
            if ((native.style & ES_READONLY) != 0) {
                style |= wxTE_READONLY;
            }
            if ((native.style & WS_BORDER) == 0 && (native.exStyle & WS_EX_CLIENTEDGE) == 0) {
                style |= wxBORDER_NONE;
            }
            m.widget = new wxTextCtrl(parent, id, text, position, size, style);
            break;
        }
        case MirrorKind::Label:
            m.widget = new wxStaticText(parent, id, text, position, size, wxST_NO_AUTORESIZE);
            break;
        case MirrorKind::Picture:
            m.widget = new PicturePanel(parent, native, position, size);
            break;
        case MirrorKind::List:
            m.widget = new wxChoice(parent, id, position, size, Entries(native.items));
            m.items = native.items;
            break;
        case MirrorKind::ComboEdit:
            m.widget = new wxComboBox(parent, id, text, position, size, Entries(native.items),
                                      wxCB_DROPDOWN);
            m.items = native.items;
            break;
        case MirrorKind::Tabs:
            m.widget = new wxNotebook(parent, id, position, size);
            break;
        case MirrorKind::Page:
            m.widget = new wxPanel(parent, wxID_ANY, position, size, wxTAB_TRAVERSAL);
            break;
    }
    m.widget->SetFont(font);
    m.widget->SetMinSize(wxSize(1, 1));
    m.text = native.text;
    if (m.kind == MirrorKind::Label || m.kind == MirrorKind::CheckBox ||
        m.kind == MirrorKind::RadioButton || m.kind == MirrorKind::PushButton) {
        ShapeLabel(m.widget, native, m.kind);
    }
    if (m.kind == MirrorKind::PushButton && native.ButtonType() == BS_DEFPUSHBUTTON) {
        static_cast<wxButton*>(m.widget)->SetDefault();
    }
    return m;
}

bool TakesFocus(const Mirror& m) {
    return (m.native->style & WS_TABSTOP) != 0 && m.kind != MirrorKind::Label &&
           m.kind != MirrorKind::GroupBox && m.kind != MirrorKind::Picture &&
           m.native->IsEnabledChain() && m.native->IsVisibleChain();
}

void SyncControlMirror(Mirror& m) {
    NativeWindow& n = *m.native;
    wxWindow* w = m.widget;
    if (w->IsThisEnabled() != n.enabled) {
        w->Enable(n.enabled);
    }
    if (m.kind != MirrorKind::Page && w->IsShown() != n.visible) {
        w->Show(n.visible);
    }
    switch (m.kind) {
        case MirrorKind::PushButton:
        case MirrorKind::GroupBox:
        case MirrorKind::Label:
            if (m.text != n.text) {
                w->SetLabel(ToWx(n.text));
                m.text = n.text;
            }
            break;
        case MirrorKind::CheckBox: {
            if (m.text != n.text) {
                w->SetLabel(ToWx(n.text));
                m.text = n.text;
            }
            auto* box = static_cast<wxCheckBox*>(w);
            const wxCheckBoxState state = n.check == BST_CHECKED         ? wxCHK_CHECKED
                                          : n.check == BST_INDETERMINATE ? wxCHK_UNDETERMINED
                                                                         : wxCHK_UNCHECKED;
            if (box->Is3State()) {
                if (box->Get3StateValue() != state) {
                    box->Set3StateValue(state);
                }
            } else if (box->GetValue() != (n.check != BST_UNCHECKED)) {
                box->SetValue(n.check != BST_UNCHECKED);
            }
            break;
        }
        case MirrorKind::RadioButton: {
            if (m.text != n.text) {
                w->SetLabel(ToWx(n.text));
                m.text = n.text;
            }
            auto* radio = static_cast<wxRadioButton*>(w);
            if (radio->GetValue() != (n.check == BST_CHECKED) && n.check == BST_CHECKED) {
                radio->SetValue(true);
            }
            break;
        }
        case MirrorKind::Edit: {
            auto* edit = static_cast<wxTextCtrl*>(w);
            if (FromWx(edit->GetValue()) != n.text) {
                edit->ChangeValue(ToWx(n.text));
            }
            m.text = n.text;
            break;
        }
        case MirrorKind::List: {
            auto* list = static_cast<wxChoice*>(w);
            if (m.items != n.items) {
                list->Set(Entries(n.items));
                m.items = n.items;
                m.selection = -2;
            }
            if (list->GetSelection() != n.curSel || m.selection != n.curSel) {
                list->SetSelection(n.curSel);
                m.selection = n.curSel;
            }
            break;
        }
        case MirrorKind::ComboEdit: {
            auto* combo = static_cast<wxComboBox*>(w);
            if (m.items != n.items) {
                combo->Set(Entries(n.items));
                m.items = n.items;
                m.selection = -2;
            }
            if (m.selection != n.curSel) {
                combo->SetSelection(n.curSel);
                m.selection = n.curSel;
            }
            if (FromWx(combo->GetValue()) != n.text) {
                combo->ChangeValue(ToWx(n.text));
            }
            break;
        }
        case MirrorKind::Picture:
            if (n.needsPaint) {
                w->Refresh(false);
            }
            break;
        case MirrorKind::Tabs:
        case MirrorKind::Page:
            break;
    }
}

PicturePanel::PicturePanel(wxWindow* parent, NativeWindow& native, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_native(native) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    // A picture only shows; the keyboard passes it by, as the system passes a static by.
    for (GtkWidget* w : {GetHandle(), GetConnectWidget()}) {
        if (w != nullptr) {
            gtk_widget_set_can_focus(w, FALSE);
        }
    }
}

void PicturePanel::OnPaint() {
    wxPaintDC dc(this);
    if (m_native.needsPaint) {
        SendMessage(&m_native, WM_PAINT);
        if (m_native.needsPaint) {
            DefaultWindowProc(&m_native, WM_PAINT, 0, 0);
        }
    }
    const int edge = EdgeOf(m_native);
    const wxSize size = GetClientSize();
    if (edge > 0) {
        // The sunken edge: shadow above and to the left, light below and to the right.
        dc.SetPen(wxPen(wxColour(160, 160, 160)));
        dc.DrawLine(0, 0, size.x - 1, 0);
        dc.DrawLine(0, 0, 0, size.y - 1);
        dc.SetPen(wxPen(wxColour(255, 255, 255)));
        dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    }
    const int width = m_native.ClientWidth();
    const int height = m_native.ClientHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::vector<COLORREF>& pixels = m_native.Pixels();
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = GetRValue(pixels[i]);
        rgb[3 * i + 1] = GetGValue(pixels[i]);
        rgb[3 * i + 2] = GetBValue(pixels[i]);
    }
    dc.DrawBitmap(wxBitmap(image), edge, edge);
}
