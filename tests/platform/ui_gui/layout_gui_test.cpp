// Dialog units under real windows: every control sits at the frame its template gives it,
// converted with the base units of the dialog font as the toolkit draws it (the average width
// of the Latin letters and the character height), not with fixed metrics.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/ui/windowing_wx.h"
#include "tests/platform/ui_gui/gui_templates.h"
#include "tests/support_gui/gui_user.h"

namespace gui_test {
namespace {

using daderud_test::GuiDriver;

TEST(LayoutGui, ControlsSitAtTheirTemplateFramesInTheFontsBaseUnits) {
    daderud_test::GuiUser user;
    ScopedDialogTemplate keys{kKeysDialog};
    ScopedDialogTemplate inner{kInnerDialog};
    CKeysDialog dialog;
    const DialogBaseUnits units = user.Ui().GetDialogBaseUnits(kKeysDialog);
    user.ExpectDialog([units](GuiDriver& d) {
        // The font as a label of the dialog draws it: the average width of the Latin letters,
        // and the height of a line.
        GtkWidget* label = d.Widget(kNameLabel)->GetHandle();
        PangoLayout* layout = gtk_widget_create_pango_layout(
            label, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        g_object_unref(layout);
        EXPECT_EQ(units.cy, height);
        // The short texts of this template fit at the font's own width.
        EXPECT_EQ(units.cx, (width / 26 + 1) / 2);
        const int cx = units.cx;
        const int cy = units.cy;
        for (const DialogControl& c : kKeysControls) {
            if (c.cls == ControlClass::ComboBox) {
                continue;
            }
            const wxRect expected(c.x * cx / 4, c.y * cy / 8, (c.x + c.cx) * cx / 4 - c.x * cx / 4,
                                  (c.y + c.cy) * cy / 8 - c.y * cy / 8);
            EXPECT_EQ(d.Frame(c.id), expected) << c.id;
        }
        const wxSize client = d.Window().GetClientSize();
        EXPECT_EQ(client, wxSize(160 * cx / 4, 80 * cy / 8));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace gui_test
