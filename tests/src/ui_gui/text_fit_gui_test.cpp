// Every text of the component's dialogs shown whole under the desktop's font, resolution and
// text scale: the three pages of the options sheet with the sheet's buttons, the stream options
// dialog of every kind and the launch dialog. The folder ui_look_gui runs these again under a
// second look (another face and desktop font, 100 dots per inch, GDK_DPI_SCALE=1.5).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "src/ui/dialog_launch.h"
#include "src/ui/options_dialog.h"
#include "tests/support_gui/gui_user.h"

namespace {

using daderud_test::GuiDriver;
using daderud_test::GuiUser;
using ::testing::IsEmpty;

TEST(TextFitGui, EveryPageOfTheOptionsSheetShowsItsTextsWhole) {
    GuiUser user;
    COptionsDialog sheet;
    // Every separation control enabled, so that none is left out as disabled.
    sheet.m_options.m_sep_bystep = true;
    user.ExpectDialog([](GuiDriver& s) {
        for (int tab = 0; tab < 3; ++tab) {
            s.OpenTab(tab);
            EXPECT_THAT(s.TextsCutShort(), IsEmpty()) << "tab " << tab;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(TextFitGui, TheStreamOptionsDialogsShowTheirTextsWhole) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        for (int button : {1025, 1026, 1027, 1028}) {
            s.Click(button);
        }
        return IDCANCEL;
    });
    for (int kind = 0; kind < 4; ++kind) {
        user.ExpectDialog([kind](GuiDriver& d) {
            EXPECT_THAT(d.TextsCutShort(), IsEmpty()) << "kind " << kind;
            return IDCANCEL;
        });
    }
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(TextFitGui, TheLaunchDialogShowsItsTextsWhole) {
    GuiUser user;
    CDialogLaunch dialog;
    user.ExpectDialog([](GuiDriver& d) {
        EXPECT_THAT(d.TextsCutShort(), IsEmpty());
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(TextFitGui, DialogTextIsInTheDesktopsFontAndSize) {
    GuiUser user;
    CDialogLaunch dialog;
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
    PangoFontDescription* desktop = pango_font_description_from_string(name);
    g_free(name);
    user.ExpectDialog([desktop](GuiDriver& d) {
        for (int id : {IDOK, 21000}) {
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(d.Widget(id)->GetHandle()));
            if (label == nullptr || !GTK_IS_LABEL(label)) {
                ADD_FAILURE() << id << " shows its text in no label";
                continue;
            }
            // The font the label sets its text in.
            const PangoFontDescription* used =
                pango_context_get_font_description(gtk_widget_get_pango_context(label));
            EXPECT_STREQ(pango_font_description_get_family(used),
                         pango_font_description_get_family(desktop))
                << id;
            EXPECT_EQ(pango_font_description_get_size(used),
                      pango_font_description_get_size(desktop))
                << id;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    pango_font_description_free(desktop);
}

}  // namespace
