/*
 * Shows each modal request as a real window and answers with its result. Every modal call follows
 * one path: pick an owner, push the window on the open stack, queue the show hook, run the modal
 * loop, pop. Calls nest when a window's loop opens another, so the back of the stack is the
 * innermost window, which the owner search and the hook both rely on. The backend itself is made
 * by a factory that is registered at load.
 */
#include "platform/ui/gui_ui_wx.h"

#include <gtk/gtk.h>
#include <wx/colordlg.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/color_dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_window_wx.h"
#include "platform/ui/message_box_wx.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/ui_choice.h"
#include "platform/ui/windowing_wx.h"

namespace {

// Answers null when windowing cannot start; otherwise every call gives the same static object. The
// exit handler is registered once, after that object is built, so it runs before the object's
// destructor.
UiBackend* MakeGuiUi() {
    if (!StartWindowing()) {
        return nullptr;
    }
    static GuiUi ui;
    // The process's backend lives as long as the process; the windowing library it started
    // ends with it, while the display is still there.
    static const int ends = std::atexit([] { StopWindowing(); });
    (void)ends;
    return &ui;
}

// Loading this library offers real windows to the platform.
const bool kRegistered = [] {
    RegisterGuiBackendFactory(&MakeGuiUi);
    return true;
}();

// The font of a dialog's template, or of a sheet's first page.
wxFont FontOf(ModalRequest& request) {
    UINT id = request.TemplateId();
    if (id == 0) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&request.Window())) {
            if (CPropertyPage* page = sheet->GetPage(0)) {
                id = page->GetTemplateId();
            }
        }
    }
    if (const DialogTemplate* t = id != 0 ? FindDialogTemplate(id) : nullptr) {
        return DialogFont(CString(t->fontName), t->pointSize);
    }
    // Reached when there is no template id, as for a sheet without pages, or when the id finds no
    // template.
    return DialogFont(u"MS Sans Serif", 8);
}

// The colour chooser's palette: the colours the toolkit keeps in its settings, where the
// user's "save colour here" puts them.
std::vector<wxColour> ChooserPalette() {
    std::vector<wxColour> colours;
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr) {
        return colours;
    }
    gchar* text = nullptr;
    // The getter hands over a newly allocated string, which is why it is freed below whether or
    // not it parses.
    g_object_get(settings, "gtk-color-palette", &text, nullptr);
    GdkColor* parsed = nullptr;
    gint count = 0;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (text != nullptr && gtk_color_selection_palette_from_string(text, &parsed, &count)) {
        for (gint i = 0; i < count; ++i) {
            // GdkColor channels have 16 bits, so the shift keeps the high byte: 0xFFFF becomes 255
            // and 0x8080 becomes 128.
            colours.emplace_back(parsed[i].red >> 8, parsed[i].green >> 8, parsed[i].blue >> 8);
        }
        g_free(parsed);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_free(text);
    return colours;
}

}  // namespace

GuiUi::GuiUi() = default;

GuiUi::~GuiUi() = default;

// Answers the innermost dialog that has a widget for the owner, not that widget itself. Failing
// that, it is the innermost open window of any kind, or null when none is open.
wxWindow* GuiUi::OwnerFor(HWND owner) const {
    // An owner that is no window of the framework (another program's top-level window) has no
    // widget here.
    if (NativeWindow* window = NativeWindowFromHandle(owner)) {
        for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
            if ((*it)->WidgetFor(window) != nullptr) {
                return *it;
            }
        }
    }
    return m_open.empty() ? nullptr : m_open.back();
}

void GuiUi::CallHook(wxDialog& window, Shown shown) {
    if (!m_hook) {
        return;
    }
    // A main-loop source of its own for every window, so that the hook of a window shown while
    // another window's hook runs is called in the new window's modal loop.
    struct Call {
        GuiUi* ui;
        wxDialog* window;
        Shown shown;
    };
    // Queued before ShowModal is entered, so it fires once that loop dispatches idle sources. The
    // source owns the heap copy of the call and frees it through the destroy callback, even if it
    // never runs.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            const Call& call = *static_cast<Call*>(data);
            const auto& open = call.ui->m_open;
            // By now the hook may have been reset, or the window closed or covered by a newer one;
            // the pointer is only compared with the top of the stack, and the hook is skipped
            // unless it matches.
            if (call.ui->m_hook && !open.empty() && open.back() == call.window) {
                call.ui->m_hook(call.shown);
            }
            return G_SOURCE_REMOVE;
        },
        new Call{this, &window, shown}, [](gpointer data) { delete static_cast<Call*>(data); });
}

int GuiUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    if (m_transcript != nullptr) {
        WriteMessageShown(m_transcript, caption, text);
    }
    MessageBoxWindow box(OwnerFor(nullptr), text, caption, type);
    m_open.push_back(&box);
    Shown shown;
    shown.kind = Shown::Kind::MessageBox;
    shown.window = &box;
    CallHook(box, shown);
    const int answer = box.ShowModal();
    m_open.pop_back();
    if (m_transcript != nullptr) {
        // The mask leaves just the button set, without the icon and default-button bits.
        WriteMessageAnswer(m_transcript, type & MB_TYPEMASK, answer);
    }
    return answer;
}

int GuiUi::RunModal(ModalRequest& request) {
    if (!request.Create()) {
        return -1;
    }
    // Initialisation may already have ended the dialog; its result then stands and no window is
    // shown.
    if (!request.IsOpen()) {
        return request.Result();
    }
    {
        // The inner block destroys the window, which holds a reference to the request, before the
        // request can be forced to end below.
        DialogWindow window(OwnerFor(request.Root()->owner), request, FontOf(request));
        m_open.push_back(&window);
        m_dialogs.push_back(&window);
        Shown shown;
        shown.kind = Shown::Kind::Dialog;
        shown.window = &window;
        shown.dialog = &window;
        CallHook(window, shown);
        window.ShowModal();
        m_dialogs.pop_back();
        m_open.pop_back();
    }
    // The loop can return without the dialog having ended itself; it then counts as cancelled.
    if (request.IsOpen()) {
        request.ForceEnd(IDCANCEL);
    }
    return request.Result();
}

bool GuiUi::ChooseColor(ColorRequest& request) {
    wxColourData data;
    data.SetChooseFull((request.flags & CC_FULLOPEN) != 0);
    data.SetColour(ToWxColour(request.color));
    for (int i = 0; i < kCustomColorCount; ++i) {
        data.SetCustomColour(i, ToWxColour(request.customColors[i]));
    }
    wxColourDialog dialog(OwnerFor(request.owner), &data);
    dialog.SetTitle(wxS("Color"));
    m_open.push_back(&dialog);
    Shown shown;
    shown.kind = Shown::Kind::Color;
    shown.window = &dialog;
    shown.color = &request;
    CallHook(dialog, shown);
    const int answer = dialog.ShowModal();
    m_open.pop_back();
    // Read before the answer is checked, so a cancelled dialog still passes on its palette. A
    // palette shorter than the table leaves the remaining entries as they were, and request.color
    // changes only on OK.
    const std::vector<wxColour> palette = ChooserPalette();
    for (int i = 0; i < kCustomColorCount && i < static_cast<int>(palette.size()); ++i) {
        request.customColors[i] = FromWxColour(palette[static_cast<std::size_t>(i)]);
    }
    if (answer != wxID_OK) {
        return false;
    }
    request.color = FromWxColour(dialog.GetColourData().GetColour());
    return true;
}

void GuiUi::DisplayHelp(const CString& helpFile, long contextId) {
    std::fprintf(stderr, "Help: topic %ld in %s\n", contextId, helpFile.ToUtf8().c_str());
}

DialogBaseUnits GuiUi::GetDialogBaseUnits(const CString& fontName, int pointSize) {
    // Measured once for each pair of font name and point size, then served from the map for the
    // life of the backend.
    const auto key = std::make_pair(std::u16string(fontName.GetString()), pointSize);
    const auto it = m_units.find(key);
    if (it != m_units.end()) {
        return it->second;
    }
    const DialogBaseUnits units = MeasureBaseUnits(DialogFont(fontName, pointSize));
    m_units[key] = units;
    return units;
}
