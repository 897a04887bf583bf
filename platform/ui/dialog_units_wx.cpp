#include "platform/ui/dialog_units_wx.h"

#include <gtk/gtk.h>
#include <wx/fontutil.h>

#include <algorithm>
#include <string>

#include "platform/ui/windowing_wx.h"

namespace {

// How a control sets its text.
enum class TextShape {
    None,
    // One line beside the control's own parts, cut short when it does not fit.
    Line,
    // Lines broken between words (or inside a word too long for a line) within the frame.
    Lines,
};

// The widgets whose own parts are measured, in a window of the dialog style that is never
// shown, and a label whose text context measures texts.
class Probe {
public:
    Probe() : m_window(gtk_offscreen_window_new()) {
        g_object_ref_sink(m_window);
        gtk_style_context_add_class(gtk_widget_get_style_context(m_window), "daderud-dialog");
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(m_window), box);
        m_label = gtk_label_new("x");
        m_button = gtk_button_new_with_label("x");
        m_check = gtk_check_button_new_with_label("x");
        m_radio = gtk_radio_button_new_with_label(nullptr, "x");
        m_frame = gtk_frame_new("x");
        m_list = gtk_combo_box_text_new();
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(m_list), "x");
        gtk_combo_box_set_active(GTK_COMBO_BOX(m_list), 0);
        for (GtkWidget* w : {m_label, m_button, m_check, m_radio, m_frame, m_list}) {
            gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 0);
        }
        // A hidden widget asks for no room at all.
        gtk_widget_show_all(box);
    }
    ~Probe() {
        gtk_widget_destroy(m_window);
        g_object_unref(m_window);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // A layout of the text in the font, in the widgets' text context.
    PangoLayout* Layout(const wxFont& font, const std::string& text) const {
        PangoLayout* layout = gtk_widget_create_pango_layout(m_label, text.c_str());
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        return layout;
    }

    // What a control of the kind needs beside its text, in pixels.
    int PartsOf(GtkWidget* widget) const {
        gint minimum = 0;
        gint natural = 0;
        gtk_widget_get_preferred_width(widget, &minimum, &natural);
        PangoLayout* layout = gtk_widget_create_pango_layout(widget, "x");
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        return std::max(0, natural - width);
    }
    int ButtonParts() const { return PartsOf(m_button); }
    int CheckParts() const { return PartsOf(m_check); }
    int RadioParts() const { return PartsOf(m_radio); }
    int FrameParts() const { return PartsOf(m_frame); }
    int ListParts() const { return PartsOf(m_list); }

private:
    GtkWidget* m_window;
    GtkWidget* m_label = nullptr;
    GtkWidget* m_button = nullptr;
    GtkWidget* m_check = nullptr;
    GtkWidget* m_radio = nullptr;
    GtkWidget* m_frame = nullptr;
    GtkWidget* m_list = nullptr;
};

// The text as shown: the mnemonic's "&" dropped, "&&" shown as "&".
std::string Shown(const char16_t* text) {
    std::u16string shown;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == u'&') {
            ++p;
            if (*p == 0) {
                break;
            }
        }
        shown.push_back(*p);
    }
    return CString(shown.c_str()).ToUtf8();
}

// One text of the template and what it must fit in.
struct Text {
    const DialogControl* control = nullptr;
    std::string text;
    TextShape shape = TextShape::None;
    int parts = 0;
};

struct PartSizes {
    int button = 0;
    int check = 0;
    int radio = 0;
    int frame = 0;
    int list = 0;
};

std::vector<Text> TextsOf(const DialogTemplate& t, const PartSizes& parts) {
    std::vector<Text> texts;
    for (const DialogControl& c : t.controls) {
        Text text;
        text.control = &c;
        text.text = Shown(c.text);
        switch (c.cls) {
            case ControlClass::Static:
                text.shape = TextShape::Lines;
                break;
            case ControlClass::Button: {
                const DWORD type = c.style & 0xF;
                const bool lines = (c.style & BS_MULTILINE) != 0;
                if (type == BS_GROUPBOX) {
                    text.shape = TextShape::Line;
                    text.parts = parts.frame;
                } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE) {
                    text.shape = lines ? TextShape::Lines : TextShape::Line;
                    text.parts = parts.check;
                } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                    text.shape = lines ? TextShape::Lines : TextShape::Line;
                    text.parts = parts.radio;
                } else {
                    text.shape = lines ? TextShape::Lines : TextShape::Line;
                    text.parts = parts.button;
                }
                break;
            }
            case ControlClass::ComboBox:
                if ((c.style & 0x3) == CBS_DROPDOWNLIST) {
                    for (const char16_t* item : c.items) {
                        Text entry;
                        entry.control = &c;
                        entry.text = Shown(item);
                        entry.shape = TextShape::Line;
                        entry.parts = parts.list;
                        texts.push_back(entry);
                    }
                }
                continue;
            default:
                break;
        }
        if (text.shape != TextShape::None && !text.text.empty()) {
            texts.push_back(text);
        }
    }
    return texts;
}

bool Fits(const Probe& probe, const wxFont& font, const Text& t, const DialogBaseUnits& units) {
    const DialogControl& c = *t.control;
    const int width = (c.x + c.cx) * units.cx / 4 - c.x * units.cx / 4 - t.parts;
    // A drop-down list's frame includes its open list; closed, it shows one line.
    const int height = c.cls == ControlClass::ComboBox
                           ? units.cy
                           : (c.y + c.cy) * units.cy / 8 - c.y * units.cy / 8;
    if (width <= 0) {
        return false;
    }
    PangoLayout* layout = probe.Layout(font, t.text);
    if (t.shape == TextShape::Lines) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    if (t.shape == TextShape::Line) {
        return textWidth <= width;
    }
    return textWidth <= width && textHeight <= std::max(height, units.cy);
}

}  // namespace

DialogBaseUnits MeasureBaseUnits(const wxFont& font) {
    const Probe probe;
    PangoLayout* layout =
        probe.Layout(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    DialogBaseUnits units;
    units.cx = std::max(1, (width / 26 + 1) / 2);
    units.cy = std::max(1, height);
    return units;
}

DialogBaseUnits FitBaseUnits(const DialogTemplate& dialogTemplate, const wxFont& font) {
    DialogBaseUnits units = MeasureBaseUnits(font);
    const Probe probe;
    PartSizes parts;
    parts.button = probe.ButtonParts();
    parts.check = probe.CheckParts();
    parts.radio = probe.RadioParts();
    parts.frame = probe.FrameParts();
    parts.list = probe.ListParts();
    const std::vector<Text> texts = TextsOf(dialogTemplate, parts);
    // Wider by a pixel at a time; a text that fits no width (a frame too low for it at any
    // width) stops the widening at three times the font's width.
    const int widest = 3 * units.cx;
    for (; units.cx < widest; ++units.cx) {
        const bool all = std::all_of(texts.begin(), texts.end(),
                                     [&](const Text& t) { return Fits(probe, font, t, units); });
        if (all) {
            break;
        }
    }
    return units;
}
