#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/stattext.h>

#include "platform/ui/message_box_wx.h"
#include "platform/ui/windowing_wx.h"
#include "tests/support_gui/gui_driver.h"

// The drivers of message boxes and of the colour chooser.

namespace daderud_test {

namespace {

GtkWidget* ChooserSelection(wxColourDialog& dialog) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_color_selection_dialog_get_color_selection(
        GTK_COLOR_SELECTION_DIALOG(dialog.GetHandle()));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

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

bool GuiMessageDriver::IsOpen() const {
    return m_box->IsModal();
}

GuiColorDriver::GuiColorDriver(wxColourDialog& dialog, ColorRequest&) : m_dialog(&dialog) {}

COLORREF GuiColorDriver::Current() const {
    GdkRGBA rgba;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_color_selection_get_current_rgba(GTK_COLOR_SELECTION(ChooserSelection(*m_dialog)), &rgba);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return RGB(static_cast<BYTE>(rgba.red * 255 + 0.5), static_cast<BYTE>(rgba.green * 255 + 0.5),
               static_cast<BYTE>(rgba.blue * 255 + 0.5));
}

std::vector<COLORREF> GuiColorDriver::Palette() const {
    std::vector<COLORREF> colours;
    gchar* text = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-color-palette", &text, nullptr);
    GdkColor* parsed = nullptr;
    gint count = 0;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (text != nullptr && gtk_color_selection_palette_from_string(text, &parsed, &count)) {
        for (gint i = 0; i < count; ++i) {
            colours.push_back(RGB(static_cast<BYTE>(parsed[i].red >> 8),
                                  static_cast<BYTE>(parsed[i].green >> 8),
                                  static_cast<BYTE>(parsed[i].blue >> 8)));
        }
        g_free(parsed);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_free(text);
    return colours;
}

wxWindow* GuiColorDriver::Owner() const {
    return m_dialog->GetParent();
}

void GuiColorDriver::Pick(COLORREF color) {
    GdkRGBA rgba{GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, 1.0};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(ChooserSelection(*m_dialog)), &rgba);
    G_GNUC_END_IGNORE_DEPRECATIONS
    Settle();
}

void GuiColorDriver::SaveCustom(int slot, COLORREF color) {
    std::vector<COLORREF> colours = Palette();
    if (slot < 0 || slot >= static_cast<int>(colours.size())) {
        ADD_FAILURE() << "The colour chooser has no palette entry " << slot;
        return;
    }
    colours[static_cast<std::size_t>(slot)] = color;
    std::vector<GdkColor> gdk;
    for (COLORREF c : colours) {
        GdkColor g{};
        g.red = static_cast<guint16>(GetRValue(c) * 257);
        g.green = static_cast<guint16>(GetGValue(c) * 257);
        g.blue = static_cast<guint16>(GetBValue(c) * 257);
        gdk.push_back(g);
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gchar* text = gtk_color_selection_palette_to_string(gdk.data(), static_cast<gint>(gdk.size()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_set(gtk_settings_get_default(), "gtk-color-palette", text, nullptr);
    g_free(text);
    Settle();
}

void GuiColorDriver::PressOk() {
    GtkWidget* button = nullptr;
    g_object_get(m_dialog->GetHandle(), "ok-button", &button, nullptr);
    FocusTopLevel(*m_dialog);
    ClickWidget(button);
    if (button != nullptr) {
        g_object_unref(button);
    }
}

void GuiColorDriver::PressCancel() {
    GtkWidget* button = nullptr;
    g_object_get(m_dialog->GetHandle(), "cancel-button", &button, nullptr);
    FocusTopLevel(*m_dialog);
    ClickWidget(button);
    if (button != nullptr) {
        g_object_unref(button);
    }
}

}  // namespace daderud_test
