#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "platform/ui/color_dialog_wx.h"
#include "platform/ui/message_box_wx.h"
#include "platform/ui/windowing_wx.h"
#include "tests/support_gui/gui_driver.h"

// The drivers of message boxes and of the colour dialog.

namespace daderud_test {

GuiMessageDriver::GuiMessageDriver(MessageBoxWindow& box) : m_box(&box) {}

CString GuiMessageDriver::Caption() const {
    return FromWx(m_box->GetTitle());
}

CString GuiMessageDriver::Text() const {
    for (wxWindow* child : m_box->GetChildren()) {
        if (child->IsKindOf(wxCLASSINFO(wxStaticText))) {
            CString text = FromWx(child->GetLabel());
            text.Replace(u"\n", u" ");
            return text;
        }
    }
    return CString();
}

std::vector<CString> GuiMessageDriver::Buttons() const {
    std::vector<CString> captions;
    for (int answer : m_box->Answers()) {
        captions.push_back(FromWx(m_box->ButtonFor(answer)->GetLabel()));
    }
    return captions;
}

CString GuiMessageDriver::FocusedButton() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (int answer : m_box->Answers()) {
        if (m_box->ButtonFor(answer) == focus) {
            return FromWx(m_box->ButtonFor(answer)->GetLabel());
        }
    }
    return CString();
}

bool GuiMessageDriver::HasCloseBox() const {
    return m_box->HasFlag(wxCLOSE_BOX);
}

void GuiMessageDriver::Click(int answer) {
    wxButton* button = m_box->ButtonFor(answer);
    if (button == nullptr) {
        ADD_FAILURE() << "The message box has no button for answer " << answer;
        return;
    }
    FocusTopLevel(*m_box);
    ClickAt(*button);
}

void GuiMessageDriver::PressCloseBox() {
    FocusTopLevel(*m_box);
    CloseTopLevel(*m_box);
}

void GuiMessageDriver::Press(const std::string& keyName, unsigned modifiers) {
    FocusTopLevel(*m_box);
    PressKey(keyName, modifiers);
}

bool GuiMessageDriver::FocusShows() const {
    return gtk_window_get_focus_visible(GTK_WINDOW(m_box->GetHandle())) != FALSE;
}

bool GuiMessageDriver::IsOpen() const {
    return m_box->IsModal();
}

GuiColorDriver::GuiColorDriver(ColorDialogWindow& dialog, ColorRequest&) : m_dialog(&dialog) {}

COLORREF GuiColorDriver::Current() const {
    return m_dialog->Color();
}

std::vector<COLORREF> GuiColorDriver::Palette() const {
    return m_dialog->CustomColors();
}

std::vector<COLORREF> GuiColorDriver::BasicColors() const {
    return m_dialog->BasicColors();
}

wxWindow* GuiColorDriver::Owner() const {
    return m_dialog->GetParent();
}

void GuiColorDriver::ClickBasic(int index) {
    if (index < 0 || index >= ColorDialogWindow::kBasicCount) {
        ADD_FAILURE() << "The colour dialog has no basic colour " << index;
        return;
    }
    const wxRect cell = m_dialog->BasicGrid()->CellRect(index);
    FocusTopLevel(*m_dialog);
    ClickAt(*m_dialog->BasicGrid(), cell.x + cell.width / 2, cell.y + cell.height / 2);
}

void GuiColorDriver::ClickCustom(int slot) {
    if (slot < 0 || slot >= kCustomColorCount) {
        ADD_FAILURE() << "The colour dialog has no custom colour " << slot;
        return;
    }
    const wxRect cell = m_dialog->CustomGrid()->CellRect(slot);
    FocusTopLevel(*m_dialog);
    ClickAt(*m_dialog->CustomGrid(), cell.x + cell.width / 2, cell.y + cell.height / 2);
}

void GuiColorDriver::Pick(COLORREF color) {
    if (!m_dialog->IsDefinitionOpen()) {
        ClickDefine();
    }
    if (!m_dialog->IsDefinitionOpen()) {
        ADD_FAILURE() << "The colour dialog cannot define colours";
        return;
    }
    const int values[] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int i = 0; i < 3; ++i) {
        FocusTopLevel(*m_dialog);
        ClickAt(*m_dialog->Channel(i), 8, m_dialog->Channel(i)->GetSize().y / 2);
        PressKey("a", kControl);
        TypeKeys(std::to_string(values[i]));
    }
    // The last field takes its text when the focus leaves it.
    PressKey("Tab");
    if (m_dialog->Color() != color) {
        ADD_FAILURE() << "The colour dialog shows " << std::hex << m_dialog->Color()
                      << " after typing " << color;
    }
}

void GuiColorDriver::SaveCustom(int slot, COLORREF color) {
    ClickCustom(slot);
    Pick(color);
    FocusTopLevel(*m_dialog);
    ClickAt(*m_dialog->AddButton());
}

void GuiColorDriver::ClickDefine() {
    FocusTopLevel(*m_dialog);
    if (m_dialog->DefineButton()->IsEnabled()) {
        ClickAt(*m_dialog->DefineButton());
    }
}

void GuiColorDriver::Press(const std::string& keyName, unsigned modifiers) {
    FocusTopLevel(*m_dialog);
    PressKey(keyName, modifiers);
}

void GuiColorDriver::PressOk() {
    FocusTopLevel(*m_dialog);
    ClickAt(*m_dialog->FindWindow(wxID_OK));
}

void GuiColorDriver::PressCancel() {
    FocusTopLevel(*m_dialog);
    ClickAt(*m_dialog->FindWindow(wxID_CANCEL));
}

}  // namespace daderud_test
