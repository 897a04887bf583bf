#include "platform/ui/windowing_wx.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cstdio>

namespace {

// The style class of the framework's windows.
constexpr const char* kStyleClass = "daderud-dialog";

// Controls as compact as the system's classic ones: no minimum heights beyond the text, thin
// padding, small check marks, so that a control fits the frame its template gives it; the
// default button framed dark, as the system marks it.
constexpr const char* kDialogStyle = R"(
.daderud-dialog button { min-height: 0; min-width: 0; padding: 0px 4px; }
.daderud-dialog entry { min-height: 0; padding: 0px 3px; }
.daderud-dialog checkbutton, .daderud-dialog radiobutton { min-height: 0; padding: 0px; }
.daderud-dialog check, .daderud-dialog radio {
    min-height: 11px; min-width: 11px; margin: 0px 4px 0px 0px; padding: 0px; }
.daderud-dialog combobox button { min-height: 0; padding: 0px 4px; }
.daderud-dialog combobox entry { min-height: 0; }
.daderud-dialog notebook tab { min-height: 0; padding: 2px 8px; }
.daderud-dialog button.default { border-color: #1c1c1c; box-shadow: inset 0 0 0 1px #1c1c1c; }
)";

class WindowingApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // A failed check of the library is reported, not shown in a window of its own.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override {
        std::fprintf(stderr, "wx: %s:%d %s: %s %s\n", wxString(file).utf8_str().data(), line,
                     wxString(func).utf8_str().data(), wxString(cond).utf8_str().data(),
                     wxString(msg).utf8_str().data());
    }
};

bool& StartedByUs() {
    static bool started = false;
    return started;
}

void InstallDialogStyle() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kDialogStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

bool Start() {
    if (wxTheApp == nullptr) {
        wxApp::SetInstance(new WindowingApp);
        static char name[] = "daderud";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        if (!wxEntryStart(argc, argv)) {
            return false;
        }
        if (!wxTheApp->CallOnInit()) {
            wxEntryCleanup();
            return false;
        }
        StartedByUs() = true;
    }
    if (gdk_screen_get_default() == nullptr) {
        return false;
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    InstallDialogStyle();
    return true;
}

}  // namespace

bool StartWindowing() {
    static const bool started = Start();
    return started;
}

void StopWindowing() {
    if (StartedByUs()) {
        StartedByUs() = false;
        wxEntryCleanup();
    }
}

void ApplyDialogStyle(wxWindow& window) {
    if (GtkWidget* widget = window.GetHandle()) {
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), kStyleClass);
    }
    // The focus shows from the start, not only once a key has been pressed.
    window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
        if (event.IsShown() && GTK_IS_WINDOW(window.GetHandle())) {
            gtk_window_set_focus_visible(GTK_WINDOW(window.GetHandle()), TRUE);
        }
        event.Skip();
    });
}

wxFont DesktopFont() {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxFont DialogFont(const CString& faceName, int pointSize) {
    const int points = pointSize > 0 ? pointSize : 8;
    for (const char16_t* classic : {u"MS Sans Serif", u"MS Shell Dlg", u"MS Shell Dlg 2",
                                    u"Microsoft Sans Serif", u"Tahoma", u"Segoe UI", u""}) {
        if (faceName.CompareNoCase(classic) == 0) {
            wxFont font = DesktopFont();
            if (points != 8) {
                font.SetFractionalPointSize(font.GetFractionalPointSize() * points / 8.0);
            }
            return font;
        }
    }
    return wxFont(wxFontInfo(points).FaceName(ToWx(faceName)));
}

wxChar MnemonicOf(const CString& text) {
    const int length = text.GetLength();
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] == u'&') {
                ++i;
                continue;
            }
            return wxToupper(static_cast<wxChar>(text[i + 1]));
        }
    }
    return 0;
}

wxString ToWx(const CString& text) {
    return wxString::FromUTF8(text.ToUtf8().c_str());
}

CString FromWx(const wxString& text) {
    return CString::FromUtf8(text.utf8_str().data());
}

wxColour ToWxColour(COLORREF color) {
    return wxColour(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromWxColour(const wxColour& color) {
    return RGB(color.Red(), color.Green(), color.Blue());
}
