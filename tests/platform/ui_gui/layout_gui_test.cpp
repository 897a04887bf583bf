// Dialog units under real windows: every control sits at the frame its template gives it,
// converted with the base units of the dialog font as the toolkit draws it (the average width
// of the Latin letters and the character height), not with fixed metrics.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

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
    // Measured here as the system measures a dialog font.
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(DialogFont(u"MS Sans Serif", 8));
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
    const int cx = (width / 26 + 1) / 2;
    const int cy = dc.GetCharHeight();
    const DialogBaseUnits units = user.Ui().GetDialogBaseUnits(u"MS Sans Serif", 8);
    EXPECT_EQ(units.cx, cx);
    EXPECT_EQ(units.cy, cy);
    user.ExpectDialog([cx, cy](GuiDriver& d) {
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
