#include "platform/ui/gui_ui_wx.h"

#include <gtk/gtk.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/ui/color_dialog.h"
#include "platform/ui/color_dialog_wx.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units_wx.h"
#include "platform/ui/dialog_window_wx.h"
#include "platform/ui/message_box_wx.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/ui_choice.h"
#include "platform/ui/windowing_wx.h"
#include "platform/win/path_map.h"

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

}  // namespace

GuiUi::GuiUi() = default;

GuiUi::~GuiUi() {
    // An opener still running is no longer watched: nobody is left to tell.
    for (const unsigned source : m_helpOpeners) {
        g_source_remove(source);
    }
}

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
    ColorDialogWindow dialog(OwnerFor(request.owner), request, DesktopFont());
    m_open.push_back(&dialog);
    Shown shown;
    shown.kind = Shown::Kind::Color;
    shown.window = &dialog;
    shown.color = &request;
    CallHook(dialog, shown);
    const int answer = dialog.ShowModal();
    m_open.pop_back();
    if (answer != wxID_OK) {
        return false;
    }
    request.color = dialog.Color();
    return true;
}

void GuiUi::DisplayHelp(const CString& helpFile, long contextId) {
    if (m_transcript != nullptr) {
        std::fprintf(m_transcript, "Help: topic %ld in %s\n", contextId, helpFile.ToUtf8().c_str());
    }
    const std::filesystem::path file = FindPathIgnoringCase(MapWindowsPath(helpFile));
    gchar* opener = g_find_program_in_path("xdg-open");
    if (opener == nullptr) {
        HelpNotShown(helpFile, contextId, kNoViewerExit);
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        g_free(opener);
        HelpNotShown(helpFile, contextId, kNoFileExit);
        return;
    }
    std::string path = file.string();
    gchar* argv[] = {opener, path.data(), nullptr};
    GPid pid = 0;
    const gboolean started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                           nullptr, nullptr, &pid, nullptr);
    g_free(opener);
    if (!started) {
        HelpNotShown(helpFile, contextId, kNoViewerExit);
        return;
    }
    // The opener may wait for the viewer it starts, so the dialog goes on while it runs; when
    // it reports that it could not show the file, the user is told then.
    struct Watch {
        GuiUi* ui;
        CString helpFile;
        long contextId;
        unsigned source = 0;
    };
    auto* watch = new Watch{this, helpFile, contextId};
    watch->source = g_child_watch_add_full(
        G_PRIORITY_DEFAULT, pid,
        [](GPid child, gint status, gpointer data) {
            const Watch& watch = *static_cast<Watch*>(data);
            g_spawn_close_pid(child);
            watch.ui->m_helpOpeners.erase(watch.source);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code != 0) {
                watch.ui->HelpNotShown(watch.helpFile, watch.contextId, code);
            }
        },
        watch, [](gpointer data) { delete static_cast<Watch*>(data); });
    m_helpOpeners.insert(watch->source);
}

void GuiUi::HelpNotShown(const CString& helpFile, long contextId, int openerExit) {
    // xdg-open's exit codes: 2 a file that does not exist, 3 no tool to open it with.
    CString reason;
    if (openerExit == kNoFileExit) {
        reason = u"The help file cannot be found.";
    } else if (openerExit == kNoViewerExit || openerExit == 3) {
        reason = u"This desktop has no viewer for help files.";
    } else {
        reason = u"The help viewer could not open the help file.";
    }
    CString text;
    text.Format(u"Help cannot be shown. %s\n\n%s, topic %ld", reason, helpFile, contextId);
    MessageBox(text, u"Help", MB_OK | MB_ICONWARNING);
}

DialogBaseUnits GuiUi::GetDialogBaseUnits(const DialogTemplate& dialogTemplate) {
    // Asked for once a control while a dialog is made: measured once a template.
    const UnitsKey key{&dialogTemplate, dialogTemplate.controls.data(),
                       dialogTemplate.controls.size(), dialogTemplate.id};
    const auto it = m_units.find(key);
    if (it != m_units.end()) {
        return it->second;
    }
    const DialogBaseUnits units = FitBaseUnits(
        dialogTemplate, DialogFont(CString(dialogTemplate.fontName), dialogTemplate.pointSize));
    m_units[key] = units;
    return units;
}
