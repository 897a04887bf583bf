// The colour dialog: starting colour, confirm and cancel, the shared custom colours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

using ColorDialogTest = UiTest;

CHOOSECOLOR Request(COLORREF* custom, COLORREF start, DWORD flags) {
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(CHOOSECOLOR);
    cc.lpCustColors = custom;
    cc.rgbResult = start;
    cc.Flags = flags;
    return cc;
}

TEST_F(ColorDialogTest, StartsFromTheGivenColourOnlyWithRgbInit) {
    struct Case {
        DWORD flags;
        COLORREF shown;
    };
    const Case cases[] = {{CC_RGBINIT, RGB(1, 2, 3)},
                          {CC_RGBINIT | CC_FULLOPEN, RGB(1, 2, 3)},
                          {0, RGB(0, 0, 0)},
                          {CC_FULLOPEN, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        COLORREF custom[kCustomColorCount] = {};
        CHOOSECOLOR cc = Request(custom, RGB(1, 2, 3), c.flags);
        ui.ExpectColorDialog([&](ColorDialogDriver& d) {
            EXPECT_EQ(d.InitialColor(), c.shown);
            EXPECT_EQ(d.Flags(), c.flags);
            return IDCANCEL;
        });
        EXPECT_FALSE(ChooseColor(&cc));
        EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    }
}

TEST_F(ColorDialogTest, ConfirmingAnswersThePickedColourAndCancelKeepsTheOld) {
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc = Request(custom, RGB(9, 9, 9), CC_RGBINIT);
    ui.ExpectColorDialog([](ColorDialogDriver& d) {
        d.Pick(RGB(48, 48, 192));
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(48, 48, 192));

    ui.ExpectColorDialog([](ColorDialogDriver& d) {
        EXPECT_EQ(d.InitialColor(), RGB(48, 48, 192));
        d.Pick(RGB(255, 0, 0));
        return IDCANCEL;
    });
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(48, 48, 192));
}

TEST_F(ColorDialogTest, CustomColoursDefinedInOneRequestAreOfferedInTheNext) {
    COLORREF shared[kCustomColorCount] = {};
    CHOOSECOLOR first = Request(shared, 0, CC_RGBINIT);
    ui.ExpectColorDialog([](ColorDialogDriver& d) {
        d.DefineCustomColor(0, RGB(10, 20, 30));
        d.DefineCustomColor(15, RGB(1, 1, 1));
        return IDCANCEL;  // defined colours stay even when the dialog is cancelled
    });
    ChooseColor(&first);
    CHOOSECOLOR second = Request(shared, 0, CC_RGBINIT);
    ui.ExpectColorDialog([](ColorDialogDriver& d) {
        EXPECT_EQ(d.CustomColor(0), RGB(10, 20, 30));
        EXPECT_EQ(d.CustomColor(1), RGB(0, 0, 0));
        EXPECT_EQ(d.CustomColor(15), RGB(1, 1, 1));
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&second));
    EXPECT_EQ(shared[0], RGB(10, 20, 30));
}

TEST_F(ColorDialogTest, AMalformedRequestIsRefusedWithoutShowingAnything) {
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR wrongSize = Request(custom, 0, CC_RGBINIT);
    wrongSize.lStructSize = 12;
    CHOOSECOLOR noTable = Request(nullptr, 0, CC_RGBINIT);
    EXPECT_FALSE(ChooseColor(&wrongSize));
    EXPECT_FALSE(ChooseColor(&noTable));
    EXPECT_FALSE(ChooseColor(nullptr));
}

TEST_F(ColorDialogTest, CustomColoursCannotBeDefinedWhenFullOpenIsPrevented) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc = Request(custom, 0, CC_PREVENTFULLOPEN);
    recording.ExpectColorDialog([](ColorDialogDriver& d) {
        d.DefineCustomColor(0, RGB(5, 5, 5));
        return IDOK;
    });
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(custom[0], RGB(0, 0, 0));
    EXPECT_EQ(recording.problems.size(), 1u);
}

}  // namespace
}  // namespace ui_test
