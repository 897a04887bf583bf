// The Streams page inside the options sheet: the preserve rule, the four stream options
// dialogs it owns, and what reaches the record after the sheet's OK or Cancel.

#include "src/ui/page_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ui/options_dialog.h"
#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

using ::testing::IsEmpty;

constexpr int kStreamsTab = 1;

using PageStreamsTest = OptionsUiTest;

TEST_F(PageStreamsTest, WithoutSavedStreamsPreserveStaysDisabled) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        EXPECT_FALSE(s.IsEnabled(1059));
        for (int id : {1020, 1021, 1022, 1023}) {
            s.Click(id);
            EXPECT_FALSE(s.IsEnabled(1059)) << id;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PageStreamsTest, PreserveIsOfferedOnlyWhileAKindWithSavedShapesIsHidden) {
    COptionsDialog sheet;
    sheet.m_options.m_streams_present[Output] = true;
    sheet.m_options.m_preserve_positions = true;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        EXPECT_FALSE(s.IsEnabled(1059));
        EXPECT_TRUE(s.IsChecked(1059));
        s.Click(1020);  // hiding input, which has no saved shapes
        EXPECT_FALSE(s.IsEnabled(1059));
        s.Click(1021);  // hiding output
        EXPECT_TRUE(s.IsEnabled(1059));
        EXPECT_TRUE(s.IsChecked(1059));
        s.Click(1059);
        s.Click(1021);  // showing output again
        EXPECT_FALSE(s.IsEnabled(1059));
        EXPECT_FALSE(s.IsChecked(1059));  // enabling never changes the state
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.m_options.m_preserve_positions);
    EXPECT_FALSE(sheet.m_options.m_show_streams[Input]);
    EXPECT_TRUE(sheet.m_options.m_show_streams[Output]);
    // The page's copy of the saved kinds is never written back.
    EXPECT_TRUE(sheet.m_options.m_streams_present[Output]);
}

TEST_F(PageStreamsTest, AStoredHiddenKindWithSavedShapesOffersPreserveAtOnce) {
    COptionsDialog sheet;
    sheet.m_options.m_streams_present[Utility] = true;
    sheet.m_options.m_show_streams[Utility] = false;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        EXPECT_TRUE(s.IsEnabled(1059));
        EXPECT_FALSE(s.IsChecked(1023));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PageStreamsTest, EachOptionsButtonOpensTheDialogOfItsKind) {
    const struct {
        int button;
        const char16_t* caption;
    } cases[] = {
        {1025, u"Options for Input streams"},
        {1026, u"Options for Output streams"},
        {1027, u"Options for Intermediate streams"},
        {1028, u"Options for Utility streams"},
    };
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([&cases](auto& s) {
        s.OpenTab(kStreamsTab);
        for (const auto& c : cases) {
            s.Click(c.button);
        }
        return IDCANCEL;
    });
    for (const auto& c : cases) {
        ui.ExpectModal(21130, [&c](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), CString(c.caption));
            return IDCANCEL;
        });
    }
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PageStreamsTest, StreamOptionsAcceptedThenSheetCancelledLeaveTheRecordUnchanged) {
    COptionsDialog sheet;
    const COptions before = sheet.m_options;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        s.Click(1027);
        return IDCANCEL;
    });
    ui.ExpectModal(21130, [](DialogDriver& d) {
        d.Type(1037, u"5");
        d.Choose(1036, u"Dash");
        d.Uncheck(1026);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(DifferingFields(before, sheet.m_options), IsEmpty());
}

TEST_F(PageStreamsTest, StreamOptionsAcceptedAreStoredBySheetOkEvenAfterLeavingTheTab) {
    COptionsDialog sheet;
    sheet.m_options.m_streams[Utility].m_flow_unit = 3;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        s.Click(1028);
        s.Click(1028);
        s.OpenTab(0);
        return IDOK;
    });
    ui.ExpectModal(21130, [](DialogDriver& d) {
        EXPECT_EQ(d.SelectedText(1036), CString(u"Dot"));
        d.Choose(1036, u"Dash/Dot");
        d.Type(1040, u"8");
        d.Check(1065);
        return IDOK;
    });
    // Cancel in the dialog keeps what its previous OK left.
    ui.ExpectModal(21130, [](DialogDriver& d) {
        EXPECT_EQ(d.SelectedText(1036), CString(u"Dash/Dot"));
        d.Choose(1036, u"Solid");
        d.Type(1040, u"30");
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const CStreamOptions& u = sheet.m_options.m_streams[Utility];
    EXPECT_EQ(u.m_line_pattern, 4);
    EXPECT_EQ(u.m_font_size, 8.0);
    EXPECT_TRUE(u.m_comp_heat);
    EXPECT_EQ(u.m_flow_unit, 3);
    EXPECT_EQ(u.m_line_color, 0xC03030);
}

TEST_F(PageStreamsTest, AColourChosenInACancelledStreamOptionsDialogIsNotStoredBySheetOk) {
    COptionsDialog sheet;
    sheet.m_options.m_streams[Output].m_line_color = static_cast<int>(RGB(128, 128, 128));
    const COptions before = sheet.m_options;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        s.Click(1026);
        return IDOK;
    });
    ui.ExpectModal(21130, [](DialogDriver& d) {
        d.Click(1050);
        return IDCANCEL;
    });
    ui.ExpectColorDialog([](ColorDialogDriver& c) {
        c.Pick(RGB(0, 192, 0));
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(DifferingFields(before, sheet.m_options), IsEmpty());
}

TEST_F(PageStreamsTest, ShowBoxesAndFurtherChoicesReachTheRecord) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(kStreamsTab);
        s.Click(1022);
        s.Click(1023);
        s.Click(1042);
        s.Click(1060);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const COptions& o = sheet.m_options;
    EXPECT_TRUE(o.m_show_streams[Input]);
    EXPECT_TRUE(o.m_show_streams[Output]);
    EXPECT_FALSE(o.m_show_streams[Intermediate]);
    EXPECT_FALSE(o.m_show_streams[Utility]);
    EXPECT_TRUE(o.m_output_bottom);
    EXPECT_TRUE(o.m_show_stream_table);
}

}  // namespace
}  // namespace ui_options_test
