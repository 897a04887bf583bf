// The second look itself: the desktop's font, face and resolution that this program's
// environment asks for are what the dialogs' controls get, so that the text fit tests run
// here under another look than in ui_gui.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "src/ui/dialog_launch.h"
#include "tests/support_gui/gui_user.h"

namespace {

using daderud_test::GuiDriver;

TEST(LookGui, TheDialogsAreSetInTheSecondLook) {
    daderud_test::GuiUser user;
    CDialogLaunch dialog;
    user.ExpectDialog([](GuiDriver& d) {
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(d.Widget(IDOK)->GetHandle()));
        if (label == nullptr || !GTK_IS_LABEL(label)) {
            ADD_FAILURE() << "OK shows its text in no label";
            return IDCANCEL;
        }
        // 100 dots per inch, scaled by 1.5.
        EXPECT_DOUBLE_EQ(gdk_screen_get_resolution(gtk_widget_get_screen(label)), 150.0);
        PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
        PangoFont* font = pango_context_load_font(
            pango_layout_get_context(layout),
            pango_context_get_font_description(pango_layout_get_context(layout)));
        if (font == nullptr) {
            ADD_FAILURE() << "the label's font cannot be loaded";
            return IDCANCEL;
        }
        PangoFontDescription* real = pango_font_describe(font);
        EXPECT_STREQ(pango_font_description_get_family(real), "DejaVu Serif");
        pango_font_description_free(real);
        g_object_unref(font);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
