#include "platform/ui/dialog_window_wx.h"

#include <wx/notebook.h>
#include <wx/panel.h>

#include <algorithm>

#include "platform/ui/dialog_units_wx.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/windowing_wx.h"

namespace {

// The space between a notebook page's border and the property page on it.
constexpr int kPageInset = 7;

long FrameStyle(const NativeWindow& root) {
    long style = wxCAPTION;
    if ((root.style & WS_SYSMENU) != 0) {
        style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    }
    return style;
}

}  // namespace

DialogWindow::DialogWindow(wxWindow* owner, ModalRequest& request, const wxFont& font)
    : wxDialog(owner, wxID_ANY, ToWx(request.Caption()), wxDefaultPosition, wxDefaultSize,
               FrameStyle(*request.Root())),
      m_request(request),
      m_font(font) {
    ApplyDialogStyle(*this);
    SetFont(m_font);
    SetEscapeId(wxID_NONE);
    m_listHeight = MeasureBaseUnits(m_font).cy + 8;
    Bind(wxEVT_CHAR_HOOK, &DialogWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &DialogWindow::OnClose, this);
    Build();
}

DialogWindow::~DialogWindow() = default;

wxWindow* DialogWindow::WidgetFor(NativeWindow* native) const {
    if (native == Root()) {
        return const_cast<DialogWindow*>(this);
    }
    const auto it = m_byNative.find(native);
    return it == m_byNative.end() ? nullptr : it->second->widget;
}

NativeWindow* DialogWindow::NativeFor(const wxWindow* widget) const {
    for (const wxWindow* w = widget; w != nullptr && w != this; w = w->GetParent()) {
        if (const auto it = m_byWidget.find(w); it != m_byWidget.end()) {
            return it->second->native;
        }
    }
    return nullptr;
}

void DialogWindow::Build() {
    m_building = true;
    NativeWindow& root = *Root();
    wxSize client(static_cast<int>(root.rect.right - root.rect.left),
                  static_cast<int>(root.rect.bottom - root.rect.top));
    // A property sheet: the tab control first, so that the rest can move by its growth.
    if (NativeWindow* tab = root.FindChild(AFX_IDC_TAB_CONTROL); tab != nullptr) {
        Mirror& m = AddMirror(*tab, this);
        m_tabs = static_cast<wxNotebook*>(m.widget);
        m_tabWindow = tab;
        const wxSize area(static_cast<int>(tab->rect.right - tab->rect.left) - 2 * kPageInset,
                          static_cast<int>(tab->rect.bottom - tab->rect.top) - 28);
        for (const CString& caption : tab->items) {
            auto* panel = new wxPanel(m_tabs, wxID_ANY);
            panel->SetFont(m_font);
            m_tabs->AddPage(panel, ToWx(caption), false);
            m_tabPanels.push_back(panel);
        }
        const wxSize page(area.x + 2 * kPageInset, area.y + 2 * kPageInset);
        const wxSize needed = m_tabs->CalcSizeFromPage(page);
        m_tabGrowth =
            wxSize(std::max(0, needed.x - SizeOf(*tab).x), std::max(0, needed.y - SizeOf(*tab).y));
        client += m_tabGrowth;
        m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &DialogWindow::OnPageChanging, this);
    }
    SetClientSize(client);
    BuildChildren(root, this);
    if (m_tabs != nullptr) {
        // A window with one child makes it fill the client area when it is sized; the notebook
        // keeps the frame of the tab control.
        m_tabs->SetSize(wxRect(PositionOf(*m_tabWindow), SizeOf(*m_tabWindow) + m_tabGrowth));
    }
    Sync();
    m_building = false;
    if (GetParent() != nullptr) {
        CentreOnParent();
    } else {
        CentreOnScreen();
    }
    FocusFirstControl();
}

wxPoint DialogWindow::PositionOf(const NativeWindow& native) const {
    wxPoint p(static_cast<int>(native.rect.left), static_cast<int>(native.rect.top));
    // The sheet's own buttons below the tab control move with its growth.
    if (m_tabWindow != nullptr && native.parent == Root() && &native != m_tabWindow &&
        native.rect.top >= m_tabWindow->rect.bottom) {
        p += wxPoint(m_tabGrowth.x, m_tabGrowth.y);
    }
    return p;
}

wxSize DialogWindow::SizeOf(const NativeWindow& native) const {
    wxSize s(static_cast<int>(native.rect.right - native.rect.left),
             static_cast<int>(native.rect.bottom - native.rect.top));
    // A drop-down list's frame includes its open list; closed, it is one line high.
    if (native.kind == WindowKind::ComboBox) {
        s.y = std::min(s.y, m_listHeight);
    }
    return s;
}

Mirror& DialogWindow::AddMirror(NativeWindow& native, wxWindow* parentWidget) {
    auto mirror = std::make_unique<Mirror>(
        CreateControlMirror(parentWidget, native, PositionOf(native), SizeOf(native), m_font));
    Mirror& m = *mirror;
    m_mirrors.push_back(std::move(mirror));
    m_byNative[&native] = &m;
    m_byWidget[m.widget] = &m;
    if (m.kind != MirrorKind::Tabs && m.kind != MirrorKind::Page) {
        BindInput(m);
    }
    return m;
}

void DialogWindow::AddPage(NativeWindow& page) {
    auto* sheet = dynamic_cast<CPropertySheet*>(Root()->attached);
    auto* pageObject = dynamic_cast<CPropertyPage*>(page.attached);
    const int index =
        sheet != nullptr && pageObject != nullptr ? sheet->GetPageIndex(pageObject) : -1;
    if (index < 0 || index >= static_cast<int>(m_tabPanels.size())) {
        return;
    }
    wxPanel* host = m_tabPanels[static_cast<std::size_t>(index)];
    auto mirror = std::make_unique<Mirror>(
        CreateControlMirror(host, page, wxPoint(kPageInset, kPageInset), SizeOf(page), m_font));
    Mirror& m = *mirror;
    m_mirrors.push_back(std::move(mirror));
    m_byNative[&page] = &m;
    m_byWidget[m.widget] = &m;
    BuildChildren(page, m.widget);
}

void DialogWindow::BuildChildren(NativeWindow& parent, wxWindow* parentWidget) {
    for (const auto& child : parent.children) {
        if (m_byNative.count(child.get()) != 0) {
            BuildChildren(*child, m_byNative[child.get()]->widget);
            continue;
        }
        if (child->kind == WindowKind::Dialog) {
            AddPage(*child);
            continue;
        }
        Mirror& m = AddMirror(*child, parentWidget);
        if (!child->children.empty()) {
            BuildChildren(*child, m.widget);
        }
    }
}

void DialogWindow::BindInput(Mirror& m) {
    NativeWindow* native = m.native;
    switch (m.kind) {
        case MirrorKind::PushButton:
            m.widget->Bind(wxEVT_BUTTON, [this, native](wxCommandEvent&) {
                Route([native] { return ClickControl(native); });
            });
            break;
        case MirrorKind::CheckBox:
            m.widget->Bind(wxEVT_CHECKBOX, [this, native](wxCommandEvent&) {
                Route([native] { return ClickControl(native); });
            });
            break;
        case MirrorKind::RadioButton:
            m.widget->Bind(wxEVT_RADIOBUTTON, [this, native](wxCommandEvent&) {
                Route([native] { return ClickControl(native); });
            });
            break;
        case MirrorKind::Edit:
            m.widget->Bind(wxEVT_TEXT, [this, native](wxCommandEvent& e) {
                const CString text = FromWx(e.GetString());
                if (!m_building && text != native->text) {
                    Route([native, text] { return TypeText(native, text); });
                }
            });
            break;
        case MirrorKind::List:
        case MirrorKind::ComboEdit:
            m.widget->Bind(m.kind == MirrorKind::List ? wxEVT_CHOICE : wxEVT_COMBOBOX,
                           [this, native](wxCommandEvent& e) {
                               const int index = e.GetSelection();
                               Route([native, index] { return ChooseEntry(native, index); });
                           });
            if (m.kind == MirrorKind::ComboEdit) {
                m.widget->Bind(wxEVT_TEXT, [this, native](wxCommandEvent& e) {
                    if (!m_building && m_request.IsOpen()) {
                        native->text = FromWx(e.GetString());
                    }
                });
            }
            break;
        default:
            break;
    }
}

InputResult DialogWindow::Route(const std::function<InputResult()>& input) {
    if (!m_request.IsOpen()) {
        return InputResult::Refused;
    }
    ++m_inputs;
    const InputResult result = input();
    if (!m_request.IsOpen()) {
        if (IsModal()) {
            EndModal(m_request.Result());
        }
        return result;
    }
    Sync();
    return result;
}

void DialogWindow::Sync() {
    if (Root() == nullptr) {
        return;
    }
    // Windows made since the last update (a page opened for the first time).
    BuildChildren(*Root(), this);
    for (auto& m : m_mirrors) {
        if (m->kind == MirrorKind::Picture && !m->native->text.IsEmpty()) {
            Replace(*m);
        }
    }
    for (const auto& m : m_mirrors) {
        if (m->kind == MirrorKind::Tabs) {
            continue;
        }
        SyncControlMirror(*m);
    }
    SyncTabs();
    const wxString caption = ToWx(Root()->text);
    if (GetTitle() != caption) {
        SetTitle(caption);
    }
}

void DialogWindow::Replace(Mirror& m) {
    wxWindow* parent = m.widget->GetParent();
    const wxRect frame = m.widget->GetRect();
    m_byWidget.erase(m.widget);
    m.widget->Destroy();
    m = CreateControlMirror(parent, *m.native, frame.GetPosition(), frame.GetSize(), m_font);
    m_byWidget[m.widget] = &m;
    BindInput(m);
}

void DialogWindow::SyncTabs() {
    if (m_tabs == nullptr || m_tabWindow == nullptr) {
        return;
    }
    const auto& items = m_tabWindow->items;
    while (m_tabPanels.size() < items.size()) {
        auto* panel = new wxPanel(m_tabs, wxID_ANY);
        panel->SetFont(m_font);
        m_tabs->AddPage(panel, ToWx(items[m_tabPanels.size()]), false);
        m_tabPanels.push_back(panel);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (m_tabs->GetPageText(i) != ToWx(items[i])) {
            m_tabs->SetPageText(i, ToWx(items[i]));
        }
    }
    const int selection = m_tabWindow->curSel;
    if (!m_changingTab && selection >= 0 && selection < static_cast<int>(m_tabPanels.size()) &&
        m_tabs->GetSelection() != selection) {
        m_tabs->ChangeSelection(static_cast<std::size_t>(selection));
    }
    if (m_tabWindow->enabled != m_tabs->IsThisEnabled()) {
        m_tabs->Enable(m_tabWindow->enabled);
    }
}

void DialogWindow::FocusFirstControl() {
    NativeWindow* scope = ActiveChildDialog(Root());
    for (NativeWindow* where : {scope, Root()}) {
        if (where == nullptr) {
            continue;
        }
        for (const auto& child : where->children) {
            const auto it = m_byNative.find(child.get());
            if (it != m_byNative.end() && TakesFocus(*it->second)) {
                it->second->widget->SetFocus();
                return;
            }
        }
    }
}

void DialogWindow::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) {
        event.Veto();
    }
    Route([this] { return PressCloseBox(Root()); });
    if (!event.CanVeto() && m_request.IsOpen()) {
        m_request.ForceEnd(IDCANCEL);
        if (IsModal()) {
            EndModal(IDCANCEL);
        }
    }
}

void DialogWindow::OnPageChanging(wxBookCtrlEvent& event) {
    if (m_building || m_changingTab) {
        return;
    }
    if (!m_request.IsOpen()) {
        event.Veto();
        return;
    }
    const int target = event.GetSelection();
    m_changingTab = true;
    const InputResult result = Route([this, target] { return SelectTab(Root(), target); });
    m_changingTab = false;
    if (!m_request.IsOpen()) {
        return;
    }
    if (result != InputResult::Done || m_tabWindow->curSel != target) {
        event.Veto();
    }
}
