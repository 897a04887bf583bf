#include "tests/support_gui/gui_driver.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/ui/property_sheet.h"
#include "platform/ui/windowing_wx.h"
#include "tests/support_gui/screenshot.h"

namespace daderud_test {

namespace {

std::string Where(const DialogWindow& w) {
    return " (dialog \"" + FromWx(w.GetTitle()).ToUtf8() + "\")";
}

}  // namespace

GuiDriver::GuiDriver(DialogWindow& window) : m_window(&window) {}

wxWindow* GuiDriver::Widget(int id) const {
    NativeWindow* native = FindUserControl(m_window->Root(), id);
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
    NativeWindow* tab = m_window->Root()->FindChild(AFX_IDC_TAB_CONTROL);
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
    NativeWindow* native = m_window->FocusedNative();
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

namespace {

// The label that shows a control's text: the control itself, a button's child, a frame's title.
GtkLabel* TextLabelOf(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) {
        return GTK_LABEL(widget);
    }
    if (GTK_IS_FRAME(widget)) {
        GtkWidget* title = gtk_frame_get_label_widget(GTK_FRAME(widget));
        return title != nullptr && GTK_IS_LABEL(title) ? GTK_LABEL(title) : nullptr;
    }
    if (GTK_IS_BIN(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        return child != nullptr && GTK_IS_LABEL(child) ? GTK_LABEL(child) : nullptr;
    }
    return nullptr;
}

// What keeps the label from showing its text whole inside the control; empty when nothing.
std::string WhatCuts(GtkWidget* control, GtkLabel* label) {
    GtkAllocation room;
    gtk_widget_get_allocation(GTK_WIDGET(label), &room);
    GtkAllocation frame;
    gtk_widget_get_allocation(control, &frame);
    PangoLayout* layout = gtk_label_get_layout(label);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (pango_layout_is_ellipsized(layout)) {
        return "cut short with an ellipsis";
    }
    if (logical.width > room.width) {
        return "wider (" + std::to_string(logical.width) + ") than its room (" +
               std::to_string(room.width) + ")";
    }
    if (logical.height > room.height) {
        return "lines beyond its room (" + std::to_string(logical.height) + " of " +
               std::to_string(room.height) + ")";
    }
    if (GTK_WIDGET(label) != control &&
        (room.x < frame.x || room.x + room.width > frame.x + frame.width)) {
        return "outside its control";
    }
    return std::string();
}

}  // namespace

std::vector<std::string> GuiDriver::TextsCutShort() {
    WaitUntilDrawn(*m_window);
    std::vector<std::string> cut;
    NativeWindow* page = ActiveChildDialog(m_window->Root());
    for (NativeWindow* scope : {page, m_window->Root()}) {
        if (scope == nullptr) {
            continue;
        }
        for (const auto& child : scope->children) {
            if (child->kind == WindowKind::Dialog || !child->IsVisibleChain() ||
                child->text.IsEmpty()) {
                continue;
            }
            wxWindow* widget = m_window->WidgetFor(child.get());
            GtkLabel* label = widget != nullptr ? TextLabelOf(widget->GetHandle()) : nullptr;
            if (label == nullptr) {
                continue;
            }
            const std::string what = WhatCuts(widget->GetHandle(), label);
            if (!what.empty()) {
                cut.push_back(std::to_string(child->id) + " \"" + child->text.ToUtf8() +
                              "\": " + what);
            }
        }
    }
    return cut;
}

wxImage GuiDriver::Screenshot() {
    return ScreenshotOf(*m_window);
}

}  // namespace daderud_test
