#include "platform/ui/color_dialog_wx.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/ui/dialog_units_wx.h"
#include "platform/ui/windowing_wx.h"

namespace {

constexpr int kColumns = 8;
constexpr int kGap = 3;

}  // namespace

// The basic colours of the system's colour dialog, row by row: light, full, deep, dark and
// darkest shades of each hue in the columns, and the greys with black and white in the last
// row.
const std::array<COLORREF, ColorDialogWindow::kBasicCount> ColorDialogWindow::kBasicColors = {
    RGB(0xFF, 0x80, 0x80), RGB(0xFF, 0xFF, 0x80), RGB(0x80, 0xFF, 0x80), RGB(0x00, 0xFF, 0x80),
    RGB(0x80, 0xFF, 0xFF), RGB(0x00, 0x80, 0xFF), RGB(0xFF, 0x80, 0xC0), RGB(0xFF, 0x80, 0xFF),
    RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0x80, 0xFF, 0x00), RGB(0x00, 0xFF, 0x40),
    RGB(0x00, 0xFF, 0xFF), RGB(0x00, 0x80, 0xC0), RGB(0x80, 0x80, 0xC0), RGB(0xFF, 0x00, 0xFF),
    RGB(0x80, 0x40, 0x40), RGB(0xFF, 0x80, 0x40), RGB(0x00, 0xFF, 0x00), RGB(0x00, 0x80, 0x80),
    RGB(0x00, 0x40, 0x80), RGB(0x80, 0x80, 0xFF), RGB(0x80, 0x00, 0x40), RGB(0xFF, 0x00, 0x80),
    RGB(0x80, 0x00, 0x00), RGB(0xFF, 0x80, 0x00), RGB(0x00, 0x80, 0x00), RGB(0x00, 0x80, 0x40),
    RGB(0x00, 0x00, 0xFF), RGB(0x00, 0x00, 0xA0), RGB(0x80, 0x00, 0x80), RGB(0x80, 0x00, 0xFF),
    RGB(0x40, 0x00, 0x00), RGB(0x80, 0x40, 0x00), RGB(0x00, 0x40, 0x00), RGB(0x00, 0x40, 0x40),
    RGB(0x00, 0x00, 0x80), RGB(0x00, 0x00, 0x40), RGB(0x40, 0x00, 0x40), RGB(0x40, 0x00, 0x80),
    RGB(0x00, 0x00, 0x00), RGB(0x80, 0x80, 0x00), RGB(0x80, 0x80, 0x40), RGB(0x80, 0x80, 0x80),
    RGB(0x40, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0x40, 0x00, 0x40), RGB(0xFF, 0xFF, 0xFF),
};

SwatchGrid::SwatchGrid(wxWindow* parent, int columns, std::vector<COLORREF> colors,
                       const wxSize& cell, std::function<void(int)> chosen)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_columns(columns),
      m_colors(std::move(colors)),
      m_cell(cell),
      m_chosen(std::move(chosen)) {
    const int rows = (static_cast<int>(m_colors.size()) + m_columns - 1) / m_columns;
    const wxSize size(m_columns * (m_cell.x + kGap) + kGap, rows * (m_cell.y + kGap) + kGap);
    SetMinSize(size);
    SetSize(size);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Bind(wxEVT_KEY_DOWN, &SwatchGrid::OnKey, this);
    Bind(wxEVT_LEFT_DOWN, &SwatchGrid::OnClick, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
}

void SwatchGrid::SetColor(int index, COLORREF color) {
    if (index >= 0 && index < static_cast<int>(m_colors.size())) {
        m_colors[static_cast<std::size_t>(index)] = color;
        Refresh();
    }
}

void SwatchGrid::Select(int index) {
    m_selected = index >= 0 && index < static_cast<int>(m_colors.size()) ? index : -1;
    Refresh();
}

wxRect SwatchGrid::CellRect(int index) const {
    const int column = index % m_columns;
    const int row = index / m_columns;
    return wxRect(kGap + column * (m_cell.x + kGap), kGap + row * (m_cell.y + kGap), m_cell.x,
                  m_cell.y);
}

void SwatchGrid::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        wxRect r = CellRect(static_cast<int>(i));
        // The sunken edge of a swatch, then its colour.
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        dc.SetBrush(wxBrush(ToWxColour(m_colors[i])));
        dc.DrawRectangle(r);
        if (static_cast<int>(i) == m_selected) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(wxColour(0, 0, 0), 2));
            dc.DrawRectangle(r.Inflate(2));
            if (HasFocus()) {
                dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_DOT));
                dc.DrawRectangle(CellRect(static_cast<int>(i)).Inflate(3));
            }
        }
    }
}

void SwatchGrid::OnKey(wxKeyEvent& event) {
    const int count = static_cast<int>(m_colors.size());
    const int rows = (count + m_columns - 1) / m_columns;
    const int current = m_selected < 0 ? 0 : m_selected;
    int column = current % m_columns;
    int row = current / m_columns;
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
            column = (column + m_columns - 1) % m_columns;
            break;
        case WXK_RIGHT:
            column = (column + 1) % m_columns;
            break;
        case WXK_UP:
            row = (row + rows - 1) % rows;
            break;
        case WXK_DOWN:
            row = (row + 1) % rows;
            break;
        default:
            event.Skip();
            return;
    }
    const int index = std::min(count - 1, row * m_columns + column);
    Select(m_selected < 0 ? current : index);
    m_chosen(m_selected);
}

void SwatchGrid::OnClick(wxMouseEvent& event) {
    SetFocus();
    for (int i = 0; i < static_cast<int>(m_colors.size()); ++i) {
        if (CellRect(i).Inflate(kGap / 2 + 1).Contains(event.GetPosition())) {
            Select(i);
            m_chosen(i);
            return;
        }
    }
}

ColorDialogWindow::ColorDialogWindow(wxWindow* owner, ColorRequest& request, const wxFont& font)
    : wxDialog(owner, wxID_ANY, wxS("Color"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_request(request),
      m_color(request.color & 0x00FFFFFF) {
    ApplyDialogStyle(*this);
    SetFont(font);
    const DialogBaseUnits units = MeasureBaseUnits(font);
    const wxSize cell(units.cx * 3, units.cy);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, wxS("&Basic colors:")), 0, wxBOTTOM, 2);
    m_basic = new SwatchGrid(this, kColumns,
                             std::vector<COLORREF>(kBasicColors.begin(), kBasicColors.end()), cell,
                             [this](int index) { ChooseBasic(index); });
    left->Add(m_basic, 0, wxBOTTOM, units.cy / 2);
    left->Add(new wxStaticText(this, wxID_ANY, wxS("&Custom colors:")), 0, wxBOTTOM, 2);
    m_custom = new SwatchGrid(
        this, kColumns,
        std::vector<COLORREF>(request.customColors, request.customColors + kCustomColorCount), cell,
        [this](int index) { ChooseCustom(index); });
    left->Add(m_custom, 0, wxBOTTOM, units.cy / 2);
    m_define = new wxButton(this, wxID_ANY, wxS("&Define Custom Colors >>"));
    m_define->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenDefinition(); });
    m_define->Enable((request.flags & CC_PREVENTFULLOPEN) == 0);
    left->Add(m_define, 0, wxEXPAND | wxBOTTOM, units.cy / 2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, wxS("OK"));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxS("Cancel"));
    buttons->Add(ok, 1, wxRIGHT, units.cx);
    buttons->Add(cancel, 1);
    left->Add(buttons, 0, wxEXPAND);
    columns->Add(left, 0, wxALL, units.cx * 2);

    m_definition = new wxBoxSizer(wxVERTICAL);
    m_preview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(cell.x * 4, cell.y * 4),
                            wxBORDER_SUNKEN);
    m_definition->Add(m_preview, 0, wxEXPAND | wxBOTTOM, 2);
    m_definition->Add(new wxStaticText(this, wxID_ANY, wxS("Color")), 0, wxBOTTOM, units.cy / 2);
    auto* fields = new wxFlexGridSizer(2, units.cy / 4, units.cx);
    const wxString names[] = {wxS("&Red:"), wxS("&Green:"), wxS("Bl&ue:")};
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        fields->Add(new wxStaticText(this, wxID_ANY, names[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_channels[i] = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, wxSP_ARROW_KEYS, 0, 255, 0);
        m_channels[i]->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnChannel(); });
        m_channels[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChannel(); });
        fields->Add(m_channels[i], 0, wxEXPAND);
    }
    m_definition->Add(fields, 0, wxBOTTOM, units.cy / 2);
    m_add = new wxButton(this, wxID_ANY, wxS("&Add to Custom Colors"));
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddToCustom(); });
    m_definition->Add(m_add, 0, wxEXPAND);
    columns->Add(m_definition, 0, wxTOP | wxBOTTOM | wxRIGHT, units.cx * 2);
    SetSizer(columns);

    ok->SetDefault();
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);
    // The starting colour's swatch, a basic one first.
    const auto basic = std::find(kBasicColors.begin(), kBasicColors.end(), m_color);
    if (basic != kBasicColors.end()) {
        m_basic->Select(static_cast<int>(basic - kBasicColors.begin()));
    } else {
        const auto& custom = m_custom->Colors();
        const auto slot = std::find(custom.begin(), custom.end(), m_color);
        if (slot != custom.end()) {
            m_custom->Select(static_cast<int>(slot - custom.begin()));
        }
    }
    ShowColor();
    m_definitionOpen = (request.flags & CC_FULLOPEN) != 0 && m_define->IsEnabled();
    m_definition->ShowItems(m_definitionOpen);
    if (m_definitionOpen) {
        m_define->Enable(false);
    }
    Fit();
    if (GetParent() != nullptr) {
        CentreOnParent();
    } else {
        CentreOnScreen();
    }
    m_basic->SetFocus();
    // Enter on a grid is OK, as on any control that is no button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const wxWindow* focus = wxWindow::FindFocus();
        if (event.GetModifiers() == wxMOD_NONE &&
            (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
            (focus == m_basic || focus == m_custom)) {
            EndModal(wxID_OK);
            return;
        }
        event.Skip();
    });
}

ColorDialogWindow::~ColorDialogWindow() = default;

std::vector<COLORREF> ColorDialogWindow::BasicColors() const {
    return m_basic->Colors();
}

std::vector<COLORREF> ColorDialogWindow::CustomColors() const {
    return m_custom->Colors();
}

int ColorDialogWindow::SelectedBasic() const {
    return m_basic->Selected();
}

int ColorDialogWindow::SelectedCustom() const {
    return m_custom->Selected();
}

void ColorDialogWindow::ChooseBasic(int index) {
    m_custom->Select(-1);
    m_color = m_basic->Colors()[static_cast<std::size_t>(index)];
    ShowColor();
}

void ColorDialogWindow::ChooseCustom(int index) {
    m_basic->Select(-1);
    m_color = m_custom->Colors()[static_cast<std::size_t>(index)];
    ShowColor();
}

void ColorDialogWindow::OnChannel() {
    if (m_showing) {
        return;
    }
    m_color = RGB(m_channels[0]->GetValue(), m_channels[1]->GetValue(), m_channels[2]->GetValue());
    m_basic->Select(-1);
    if (m_preview != nullptr) {
        m_preview->SetBackgroundColour(ToWxColour(m_color));
        m_preview->Refresh();
    }
}

void ColorDialogWindow::OpenDefinition() {
    if (m_definitionOpen) {
        return;
    }
    m_definitionOpen = true;
    m_definition->ShowItems(true);
    m_define->Enable(false);
    Fit();
    m_channels[0]->SetFocus();
}

void ColorDialogWindow::AddToCustom() {
    int slot = m_custom->Selected();
    if (slot < 0) {
        slot = 0;
    }
    m_custom->SetColor(slot, m_color);
    m_request.customColors[slot] = m_color;
    m_custom->Select((slot + 1) % kCustomColorCount);
}

void ColorDialogWindow::ShowColor() {
    m_showing = true;
    m_channels[0]->SetValue(GetRValue(m_color));
    m_channels[1]->SetValue(GetGValue(m_color));
    m_channels[2]->SetValue(GetBValue(m_color));
    m_showing = false;
    m_preview->SetBackgroundColour(ToWxColour(m_color));
    m_preview->Refresh();
}
