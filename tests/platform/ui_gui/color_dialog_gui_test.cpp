// The colour dialog as a real window: the basic colours of the system's colour dialog painted
// in their grid, the 16 custom colours of the request apart from them, a colour chosen by a
// click or with the arrow keys, the definition part with its flags, and custom colours added
// there kept whether the dialog ends with OK or Cancel.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <set>

#include "platform/ui/color_dialog.h"
#include "platform/ui/color_dialog_wx.h"
#include "tests/support_gui/gui_user.h"
#include "tests/support_gui/screenshot.h"
#include "tests/support_gui/x_input.h"

namespace {

using daderud_test::GuiColorDriver;

// The colours the screen shows at the centres of a grid's swatches.
std::vector<COLORREF> PaintedSwatches(ColorDialogWindow& dialog, SwatchGrid& grid, int count) {
    daderud_test::WaitUntilDrawn(dialog);
    std::vector<COLORREF> colours;
    GdkWindow* window = gtk_widget_get_window(dialog.GetHandle());
    const wxPoint origin =
        grid.GetScreenPosition() - dialog.GetScreenPosition() - dialog.GetClientAreaOrigin();
    for (int i = 0; i < count; ++i) {
        const wxRect cell = grid.CellRect(i);
        GdkPixbuf* pixel = gdk_pixbuf_get_from_window(window, origin.x + cell.x + cell.width / 2,
                                                      origin.y + cell.y + cell.height / 2, 1, 1);
        if (pixel == nullptr) {
            ADD_FAILURE() << "The screen could not be read";
            return colours;
        }
        const guchar* p = gdk_pixbuf_get_pixels(pixel);
        colours.push_back(RGB(p[0], p[1], p[2]));
        g_object_unref(pixel);
    }
    return colours;
}

class ColorDialogGui : public ::testing::Test {
protected:
    ColorDialogGui() {
        for (int i = 0; i < kCustomColorCount; ++i) {
            custom[i] = RGB(10 * i, 5, 200 - 10 * i);
        }
        request.lStructSize = sizeof(CHOOSECOLOR);
        request.lpCustColors = custom;
        request.Flags = CC_RGBINIT;
    }

    daderud_test::GuiUser user;
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR request;
};

TEST_F(ColorDialogGui, TheBasicColoursArePaintedAndTheCustomOnesApart) {
    request.rgbResult = RGB(1, 2, 3);
    user.ExpectColorDialog([this](GuiColorDriver& c) {
        ColorDialogWindow& w = c.Window();
        EXPECT_EQ(w.GetTitle(), wxS("Color"));
        const std::vector<COLORREF> basic = PaintedSwatches(w, *w.BasicGrid(), 48);
        EXPECT_EQ(basic, c.BasicColors());
        // Many hues and shades, one black, white, pure red, green and blue among them.
        EXPECT_GE(std::set<COLORREF>(basic.begin(), basic.end()).size(), 45u);
        EXPECT_EQ(std::count(basic.begin(), basic.end(), RGB(0, 0, 0)), 1);
        for (COLORREF pure : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)}) {
            EXPECT_NE(std::find(basic.begin(), basic.end(), pure), basic.end()) << pure;
        }
        EXPECT_EQ(PaintedSwatches(w, *w.CustomGrid(), kCustomColorCount),
                  std::vector<COLORREF>(custom, custom + kCustomColorCount));
        // A colour that is neither starts with no swatch selected.
        EXPECT_EQ(w.SelectedBasic(), -1);
        EXPECT_EQ(w.SelectedCustom(), -1);
        EXPECT_EQ(c.Current(), RGB(1, 2, 3));
        const auto red = std::find(basic.begin(), basic.end(), RGB(255, 0, 0)) - basic.begin();
        c.ClickBasic(static_cast<int>(red));
        EXPECT_EQ(c.Current(), RGB(255, 0, 0));
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&request));
    EXPECT_EQ(request.rgbResult, RGB(255, 0, 0));
}

TEST_F(ColorDialogGui, LooksLikeTheSystemsColourDialog) {
    request.rgbResult = ColorDialogWindow::kBasicColors[12];
    request.Flags = CC_RGBINIT | CC_FULLOPEN;
    user.ExpectColorDialog([](GuiColorDriver& c) {
        daderud_test::ExpectMatchesReference(daderud_test::ScreenshotOf(c.Window()),
                                             DADERUD_GUI_REFERENCE_DIR, "color-dialog");
        return IDCANCEL;
    });
    EXPECT_FALSE(ChooseColor(&request));
}

TEST_F(ColorDialogGui, TheArrowKeysMoveInTheGridAndEnterConfirms) {
    const auto& basic = ColorDialogWindow::kBasicColors;
    request.rgbResult = basic[9];
    user.ExpectColorDialog([&basic](GuiColorDriver& c) {
        ColorDialogWindow& w = c.Window();
        EXPECT_EQ(w.SelectedBasic(), 9);
        EXPECT_TRUE(w.BasicGrid()->HasFocus());
        struct Step {
            const char* key;
            int index;
        };
        const Step steps[] = {{"Right", 10}, {"Down", 18}, {"Left", 17}, {"Up", 9},
                              {"Up", 1},     {"Up", 41},   {"Left", 40}, {"Left", 47}};
        for (const Step& s : steps) {
            c.Press(s.key);
            EXPECT_EQ(w.SelectedBasic(), s.index) << s.key;
            EXPECT_EQ(c.Current(), basic[static_cast<std::size_t>(s.index)]) << s.key;
        }
        c.Press("Return");
        return 0;
    });
    EXPECT_TRUE(ChooseColor(&request));
    EXPECT_EQ(request.rgbResult, basic[47]);
}

TEST_F(ColorDialogGui, AColourAddedToTheCustomOnesStaysWhenTheDialogIsCancelled) {
    request.rgbResult = custom[5];
    user.ExpectColorDialog([this](GuiColorDriver& c) {
        EXPECT_EQ(c.Window().SelectedCustom(), 5);
        c.SaveCustom(3, RGB(1, 2, 3));
        EXPECT_EQ(custom[3], RGB(1, 2, 3));
        EXPECT_EQ(c.Palette()[3], RGB(1, 2, 3));
        // The next slot is selected for the next colour.
        EXPECT_EQ(c.Window().SelectedCustom(), 4);
        c.ClickCustom(5);
        EXPECT_EQ(c.Current(), RGB(50, 5, 150));
        return IDCANCEL;
    });
    EXPECT_FALSE(ChooseColor(&request));
    EXPECT_EQ(request.rgbResult, RGB(50, 5, 150));
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    EXPECT_EQ(custom[4], RGB(40, 5, 160));
}

TEST_F(ColorDialogGui, TheFlagsOpenOrKeepShutTheDefinitionPart) {
    struct Case {
        DWORD flags;
        bool open;
        bool defineEnabled;
    };
    const Case cases[] = {
        {CC_RGBINIT, false, true},
        {CC_RGBINIT | CC_FULLOPEN, true, false},
        {CC_RGBINIT | CC_PREVENTFULLOPEN, false, false},
    };
    for (const Case& k : cases) {
        request.Flags = k.flags;
        request.rgbResult = RGB(9, 9, 9);
        user.ExpectColorDialog([&k](GuiColorDriver& c) {
            ColorDialogWindow& w = c.Window();
            EXPECT_EQ(w.IsDefinitionOpen(), k.open) << k.flags;
            EXPECT_EQ(w.Channel(0)->IsShown(), k.open) << k.flags;
            EXPECT_EQ(w.DefineButton()->IsEnabled(), k.defineEnabled) << k.flags;
            if (k.defineEnabled) {
                c.ClickDefine();
                EXPECT_TRUE(w.IsDefinitionOpen());
                EXPECT_TRUE(w.Channel(0)->IsShown());
            }
            return IDCANCEL;
        });
        EXPECT_FALSE(ChooseColor(&request)) << k.flags;
        EXPECT_EQ(request.rgbResult, RGB(9, 9, 9));
    }
}

}  // namespace
