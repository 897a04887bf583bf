#include "tests/support_gui/gui_driver.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/message_box_wx.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/windowing_wx.h"

namespace daderud_test {

namespace {

std::string Where(const DialogWindow& w) {
    return " (dialog \"" + FromWx(w.GetTitle()).ToUtf8() + "\")";
}

GtkWidget* ChooserSelection(wxColourDialog& dialog) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_color_selection_dialog_get_color_selection(
        GTK_COLOR_SELECTION_DIALOG(dialog.GetHandle()));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

GuiDriver::GuiDriver(DialogWindow& window) : m_window(&window) {}

wxWindow* GuiDriver::Widget(int id) const {
    HWND native = FindUserControl(m_window->Root(), id);
    return native != nullptr ? m_window->WidgetFor(native) : nullptr;
}

bool GuiDriver::HasControl(int id) const {
    return Widget(id) != nullptr;
}

wxWindow* GuiDriver::Usable(int id, const char* action) const {
    if (!IsOpen()) {
        ADD_FAILURE() << "Cannot " << action << " control " << id << ": the dialog has closed";
        return nullptr;
    }
    wxWindow* w = Widget(id);
    if (w == nullptr) {
        ADD_FAILURE() << "Cannot " << action << " control " << id << ": there is no such control"
                      << Where(*m_window);
        return nullptr;
    }
    if (!w->IsShownOnScreen()) {
        ADD_FAILURE() << "Cannot " << action << " control " << id << ": it is hidden"
                      << Where(*m_window);
        return nullptr;
    }
    if (!w->IsEnabled()) {
        ADD_FAILURE() << "Cannot " << action << " control " << id << ": it is disabled"
                      << Where(*m_window);
        return nullptr;
    }
    return w;
}

void GuiDriver::Click(int id) {
    if (wxWindow* w = Usable(id, "click")) {
        FocusTopLevel(*m_window);
        ClickAt(*w);
    }
}

void GuiDriver::Check(int id) {
    if (!IsChecked(id)) {
        Click(id);
    }
    if (IsOpen() && !IsChecked(id)) {
        ADD_FAILURE() << "Check box " << id << " did not become checked" << Where(*m_window);
    }
}

void GuiDriver::Uncheck(int id) {
    if (IsChecked(id)) {
        Click(id);
    }
    if (IsOpen() && IsChecked(id)) {
        ADD_FAILURE() << "Check box " << id << " did not become clear" << Where(*m_window);
    }
}

void GuiDriver::Focus(int id) {
    if (wxWindow* w = Usable(id, "focus")) {
        FocusTopLevel(*m_window);
        w->SetFocus();
        Settle();
    }
}

void GuiDriver::Type(int id, const std::string& text) {
    wxWindow* w = Usable(id, "type into");
    if (w == nullptr) {
        return;
    }
    if (dynamic_cast<wxTextCtrl*>(w) == nullptr) {
        ADD_FAILURE() << "Cannot type into control " << id << ": it is not an edit field";
        return;
    }
    FocusTopLevel(*m_window);
    ClickAt(*w);
    PressKey("a", kControl);
    if (text.empty()) {
        PressKey("Delete");
    } else {
        TypeKeys(text);
    }
    if (FromWx(static_cast<wxTextCtrl*>(w)->GetValue()).ToUtf8() != text) {
        ADD_FAILURE() << "Control " << id << " shows \""
                      << FromWx(static_cast<wxTextCtrl*>(w)->GetValue()).ToUtf8()
                      << "\" after typing \"" << text << "\"";
    }
}

void GuiDriver::Choose(int id, int index) {
    wxWindow* w = Usable(id, "choose in");
    if (w == nullptr) {
        return;
    }
    GtkWidget* handle = w->GetHandle();
    if (handle == nullptr || !GTK_IS_COMBO_BOX(handle)) {
        ADD_FAILURE() << "Cannot choose in control " << id << ": it is not a list";
        return;
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(handle), index);
    Settle();
}

wxNotebook* GuiDriver::Notebook() const {
    HWND tab = m_window->Root()->FindChild(AFX_IDC_TAB_CONTROL);
    return tab != nullptr ? dynamic_cast<wxNotebook*>(m_window->WidgetFor(tab)) : nullptr;
}

void GuiDriver::OpenTab(int index) {
    wxNotebook* book = Notebook();
    if (book == nullptr || index < 0 || index >= static_cast<int>(book->GetPageCount())) {
        ADD_FAILURE() << "Cannot open tab " << index << Where(*m_window);
        return;
    }
    GtkNotebook* gtkBook = GTK_NOTEBOOK(book->GetHandle());
    GtkWidget* label =
        gtk_notebook_get_tab_label(gtkBook, gtk_notebook_get_nth_page(gtkBook, index));
    GtkAllocation box;
    gtk_widget_get_allocation(label, &box);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(label, book->GetHandle(), box.width / 2, box.height / 2, &x,
                                     &y);
    FocusTopLevel(*m_window);
    ClickAt(*book, x, y);
}

void GuiDriver::Press(const std::string& keyName, unsigned modifiers) {
    if (!IsOpen()) {
        ADD_FAILURE() << "Cannot press " << keyName << ": the dialog has closed";
        return;
    }
    FocusTopLevel(*m_window);
    PressKey(keyName, modifiers);
}

void GuiDriver::PressCloseBox() {
    if (!IsOpen()) {
        ADD_FAILURE() << "Cannot close: the dialog has closed";
        return;
    }
    FocusTopLevel(*m_window);
    CloseTopLevel(*m_window);
}

CString GuiDriver::Caption() const {
    return FromWx(m_window->GetTitle());
}

CString GuiDriver::Text(int id) const {
    wxWindow* w = Widget(id);
    if (w == nullptr) {
        ADD_FAILURE() << "No control " << id;
        return CString();
    }
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
        return FromWx(edit->GetValue());
    }
    if (auto* list = dynamic_cast<wxChoice*>(w)) {
        return FromWx(list->GetStringSelection());
    }
    return FromWx(w->GetLabel());
}

bool GuiDriver::IsChecked(int id) const {
    wxWindow* w = Widget(id);
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
        return box->Get3StateValue() == wxCHK_CHECKED;
    }
    if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
        return radio->GetValue();
    }
    ADD_FAILURE() << "Control " << id << " is not a check box";
    return false;
}

bool GuiDriver::IsEnabled(int id) const {
    wxWindow* w = Widget(id);
    return w != nullptr && w->IsEnabled();
}

bool GuiDriver::IsShown(int id) const {
    wxWindow* w = Widget(id);
    return w != nullptr && w->IsShownOnScreen();
}

int GuiDriver::Selection(int id) const {
    auto* list = dynamic_cast<wxChoice*>(Widget(id));
    return list != nullptr ? list->GetSelection() : -1;
}

std::vector<CString> GuiDriver::Entries(int id) const {
    std::vector<CString> entries;
    if (auto* list = dynamic_cast<wxChoice*>(Widget(id))) {
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            entries.push_back(FromWx(list->GetString(i)));
        }
    }
    return entries;
}

std::vector<CString> GuiDriver::Tabs() const {
    std::vector<CString> tabs;
    if (wxNotebook* book = Notebook()) {
        for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
            tabs.push_back(FromWx(book->GetPageText(i)));
        }
    }
    return tabs;
}

int GuiDriver::ActiveTab() const {
    wxNotebook* book = Notebook();
    return book != nullptr ? book->GetSelection() : -1;
}

int GuiDriver::FocusedId() const {
    HWND native = m_window->FocusedNative();
    return native != nullptr ? native->id : 0;
}

wxRect GuiDriver::Frame(int id) const {
    wxWindow* w = Widget(id);
    if (w == nullptr) {
        return wxRect();
    }
    const wxPoint origin = m_window->GetClientAreaOrigin();
    const wxPoint screen = w->GetScreenPosition() - m_window->GetScreenPosition() - origin;
    return wxRect(screen, w->GetSize());
}

wxImage GuiDriver::Screenshot() {
    WaitUntilDrawn(*m_window);
    GdkWindow* gdk = gtk_widget_get_window(m_window->GetHandle());
    const wxSize size = m_window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y);
    if (pixbuf == nullptr) {
        ADD_FAILURE() << "The screen could not be read";
        return wxImage();
    }
    wxImage image(size.x, size.y, false);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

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
