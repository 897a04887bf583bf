// The stream options dialog on its own: caption and enabled boxes per kind, the values it shows
// and gives back, the Totals rule, OK and Cancel, and the colour dialog with the custom colours
// that every stream options dialog of the process shares.

#include "src/ui/dialog_stream_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

using ::testing::ElementsAre;

// The custom colour slot and colours of the shared-table test.
constexpr int kSlot = 11;
constexpr COLORREF kFirst = RGB(17, 34, 51);
constexpr COLORREF kSecond = RGB(68, 85, 102);

class DialogStreamOptionsTest : public OptionsUiTest {
protected:
    // A dialog of the kind, filled from the record.
    static void Fill(CDialogStreamOptions& dlg, int kind, const CStreamOptions& options) {
        dlg.m_kind = kind;
        dlg.TransferIn(options);
    }
    // The record the dialog gives back when it writes into a copy of the original.
    static CStreamOptions Out(const CDialogStreamOptions& dlg, CStreamOptions start) {
        dlg.TransferOut(start);
        return start;
    }
};

TEST_F(DialogStreamOptionsTest, CaptionAndTheKindOnlyBoxesFollowTheKind) {
    struct Case {
        int kind;
        const char16_t* caption;
        bool primaryMaterial;
        bool heatDuty;
    };
    const Case cases[] = {
        {Input, u"Options for Input streams", true, false},
        {Output, u"Options for Output streams", false, false},
        {Intermediate, u"Options for Intermediate streams", false, false},
        {Utility, u"Options for Utility streams", false, true},
    };
    for (const Case& c : cases) {
        CStreamOptions stored;
        stored.m_label_conts = true;  // kept on every kind, changeable or not
        stored.m_comp_heat = true;
        CDialogStreamOptions dlg;
        Fill(dlg, c.kind, stored);
        ui.ExpectModal<CDialogStreamOptions>([&c](auto& d) {
            EXPECT_EQ(d.TemplateId(), 21130u);
            EXPECT_EQ(d.Caption(), CString(c.caption));
            EXPECT_EQ(d.IsEnabled(1030), c.primaryMaterial) << c.kind;
            EXPECT_EQ(d.IsEnabled(1065), c.heatDuty) << c.kind;
            EXPECT_TRUE(d.IsChecked(1030));
            EXPECT_TRUE(d.IsChecked(1065));
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        const CStreamOptions out = Out(dlg, CStreamOptions());
        EXPECT_TRUE(out.m_label_conts);
        EXPECT_TRUE(out.m_comp_heat);
    }
}

TEST_F(DialogStreamOptionsTest, ShowsTheRecordAndOkGivesBackWhatTheUserSet) {
    CStreamOptions stored;
    stored.m_line_pattern = 3;
    stored.m_line_weight = 0.24;
    stored.m_font_size = 12.0;
    stored.m_line_round = 0.333;
    stored.m_flow_unit = 42;
    stored.m_comp_moles = true;
    stored.m_flow_rate = false;
    CDialogStreamOptions dlg;
    Fill(dlg, Output, stored);
    ui.ExpectModal<CDialogStreamOptions>([](auto& d) {
        EXPECT_THAT(d.Entries(1036), ElementsAre(u"Solid", u"Dash", u"Dot", u"Dash/Dot",
                                                 u"Dash/Dot/Dot", u"Dash/Dash/Dot"));
        EXPECT_EQ(d.SelectedText(1036), CString(u"Dot"));
        EXPECT_EQ(d.Text(1037), CString(u"0.24"));
        EXPECT_EQ(d.Text(1040), CString(u"12"));
        EXPECT_EQ(d.Text(1038), CString(u"0.33"));
        EXPECT_TRUE(d.IsChecked(1064));
        EXPECT_FALSE(d.IsChecked(1032));
        d.Choose(1036, u"Dash/Dash/Dot");
        d.Type(1037, u"2");
        d.Type(1040, u"1,5");
        d.Check(1032);
        d.Uncheck(1064);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const CStreamOptions out = Out(dlg, stored);
    EXPECT_EQ(out.m_line_pattern, 6);
    EXPECT_EQ(out.m_line_weight, 2.0);
    EXPECT_EQ(out.m_font_size, 0.0);
    EXPECT_EQ(out.m_line_round, 0.33);  // the two-decimal text form
    EXPECT_TRUE(out.m_flow_rate);
    EXPECT_FALSE(out.m_comp_moles);
    EXPECT_EQ(out.m_flow_unit, 42);
    EXPECT_EQ(out.m_line_color, stored.m_line_color);
}

TEST_F(DialogStreamOptionsTest, APatternOutsideTheListShowsNothingAndComesBackAsShown) {
    for (int pattern : {0, 7}) {
        CStreamOptions stored;
        stored.m_line_pattern = pattern;

        CDialogStreamOptions neverOpened;
        Fill(neverOpened, Input, stored);
        EXPECT_EQ(Out(neverOpened, CStreamOptions()).m_line_pattern, pattern);

        CDialogStreamOptions opened;
        Fill(opened, Input, stored);
        ui.ExpectModal(21130, [](DialogDriver& d) {
            EXPECT_EQ(d.Selection(1036), -1);
            return IDOK;
        });
        EXPECT_EQ(opened.DoModal(), IDOK);
        EXPECT_EQ(Out(opened, CStreamOptions()).m_line_pattern, 0) << pattern;
    }
}

TEST_F(DialogStreamOptionsTest, ListComponentsSeparatelyFollowsTotalsAndKeepsItsState) {
    CStreamOptions stored;
    stored.m_comp_totals = false;
    stored.m_comp_sep = true;
    CDialogStreamOptions dlg;
    Fill(dlg, Intermediate, stored);
    ui.ExpectModal(21130, [](DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(1060));
        EXPECT_TRUE(d.IsChecked(1060));
        d.Click(1070);
        EXPECT_TRUE(d.IsEnabled(1060));
        d.Click(1060);  // clear it while it can be changed
        d.Click(1070);
        EXPECT_FALSE(d.IsEnabled(1060));
        EXPECT_FALSE(d.IsChecked(1060));
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const CStreamOptions out = Out(dlg, stored);
    EXPECT_FALSE(out.m_comp_totals);
    EXPECT_FALSE(out.m_comp_sep);  // stored as it shows, disabled or not
}

TEST_F(DialogStreamOptionsTest, CancelKeepsTheValuesOfThePreviousOk) {
    CStreamOptions stored;
    CDialogStreamOptions dlg;
    Fill(dlg, Utility, stored);
    ui.ExpectModal(21130, [](DialogDriver& d) {
        d.Type(1037, u"3.5");
        d.Uncheck(1026);
        return IDOK;
    });
    ui.ExpectModal(21130, [](DialogDriver& d) {
        EXPECT_EQ(d.Text(1037), CString(u"3.5"));  // the text as the last OK read it
        EXPECT_FALSE(d.IsChecked(1026));
        d.Type(1037, u"9");
        d.Check(1026);
        d.Choose(1036, 0);
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const CStreamOptions out = Out(dlg, stored);
    EXPECT_EQ(out.m_line_weight, 3.5);
    EXPECT_FALSE(out.m_combine_streams);
    EXPECT_EQ(out.m_line_pattern, stored.m_line_pattern);
}

TEST_F(DialogStreamOptionsTest, ColorStartsFromTheLineColourAndOnlyAConfirmedColourIsKept) {
    CStreamOptions stored;
    stored.m_line_color = 0x808080;
    CDialogStreamOptions dlg;
    Fill(dlg, Input, stored);
    HWND dialog = nullptr;
    ui.ExpectModal<CDialogStreamOptions>([&dialog](auto& d) {
        dialog = d.Hwnd();
        EXPECT_EQ(d.Pixel(1051, 0, 0), 0x808080u);
        d.Click(1050);  // cancelled
        EXPECT_EQ(d->m_line_color, 0x808080u);
        EXPECT_EQ(d.Pixel(1051, 2, 2), 0x808080u);
        d.Click(1050);  // confirmed
        EXPECT_EQ(d->m_line_color, 0xC03030u);
        const RECT client = d.ClientRect(1051);
        EXPECT_EQ(d.Pixel(1051, client.right - 1, client.bottom - 1), 0xC03030u);
        return IDOK;
    });
    HWND owner = nullptr;
    ui.ExpectColorDialog([&owner](ColorDialogDriver& c) {
        EXPECT_EQ(c.InitialColor(), 0x808080u);
        EXPECT_EQ(c.Flags(), CC_RGBINIT);
        owner = c.Owner();
        c.Pick(RGB(1, 2, 3));
        return IDCANCEL;
    });
    ui.ExpectColorDialog([](ColorDialogDriver& c) {
        EXPECT_EQ(c.InitialColor(), 0x808080u);
        c.Pick(0xC03030);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(owner, dialog);  // the stream options dialog owns the colour dialog
    EXPECT_EQ(Out(dlg, stored).m_line_color, 0xC03030);
}

TEST_F(DialogStreamOptionsTest, AColourConfirmedInADialogThatIsNotAcceptedIsGivenUp) {
    // "Color..." stores the colour at once; every way out of the dialog but OK gives it up,
    // whether the dialog was shown before or not, and the swatch shows it again next time.
    struct Case {
        const char* how;
        void (*leave)(DialogDriver&);
    };
    const Case cases[] = {
        {"Cancel", [](DialogDriver& d) { d.PressCancel(); }},
        {"Escape", [](DialogDriver& d) { d.PressEscape(); }},
        {"close box", [](DialogDriver& d) { d.PressCloseBox(); }},
    };
    for (const Case& c : cases) {
        for (const bool acceptedBefore : {false, true}) {
            CStreamOptions stored;
            stored.m_line_color = static_cast<int>(RGB(0, 128, 0));
            CDialogStreamOptions dlg;
            Fill(dlg, Intermediate, stored);
            const COLORREF kept = acceptedBefore ? RGB(0, 0, 255) : RGB(0, 128, 0);
            if (acceptedBefore) {
                ui.ExpectModal(21130, [](DialogDriver& d) {
                    d.Click(1050);
                    return IDOK;
                });
                ui.ExpectColorDialog([](ColorDialogDriver& p) {
                    p.Pick(RGB(0, 0, 255));
                    return IDOK;
                });
                EXPECT_EQ(dlg.DoModal(), IDOK);
            }
            ui.ExpectModal(21130, [&c](DialogDriver& d) {
                d.Click(1050);
                EXPECT_EQ(d.Pixel(1051, 1, 1), RGB(0, 192, 0));
                c.leave(d);
                return 0;
            });
            ui.ExpectColorDialog([](ColorDialogDriver& p) {
                p.Pick(RGB(0, 192, 0));
                return IDOK;
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.how;
            EXPECT_EQ(dlg.m_line_color, kept) << c.how << acceptedBefore;
            EXPECT_EQ(Out(dlg, stored).m_line_color, static_cast<int>(kept)) << c.how;
            ui.ExpectModal(21130, [kept](DialogDriver& d) {
                EXPECT_EQ(d.Pixel(1051, 1, 1), kept);
                return IDCANCEL;
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        }
    }
}

TEST_F(DialogStreamOptionsTest, CustomColoursDefinedInOneDialogAreOfferedInTheNext) {
    // The table is shared by the whole process, so this test uses a slot and colours of its own
    // and looks only at them.
    CDialogStreamOptions input;
    Fill(input, Input, CStreamOptions());
    CDialogStreamOptions output;
    Fill(output, Output, CStreamOptions());

    for (int round = 0; round < 2; ++round) {
        ui.ExpectModal(21130, [](DialogDriver& d) {
            d.Click(1050);
            return IDOK;
        });
        ui.ExpectColorDialog([round](ColorDialogDriver& c) {
            if (round == 1) {
                EXPECT_EQ(c.CustomColor(kSlot), kSecond);
            }
            c.DefineCustomColor(kSlot, kFirst);
            return IDCANCEL;  // defined colours stay even when the dialog is cancelled
        });
        ui.ExpectModal(21130, [](DialogDriver& d) {
            d.Click(1050);
            return IDOK;
        });
        ui.ExpectColorDialog([](ColorDialogDriver& c) {
            EXPECT_EQ(c.CustomColor(kSlot), kFirst);
            c.DefineCustomColor(kSlot, kSecond);
            return IDOK;
        });
        input.DoModal();
        output.DoModal();
    }
    // A dialog made later, as in a later sheet, offers them too.
    CDialogStreamOptions later;
    Fill(later, Utility, CStreamOptions());
    ui.ExpectModal(21130, [](DialogDriver& d) {
        d.Click(1050);
        return IDCANCEL;
    });
    ui.ExpectColorDialog([](ColorDialogDriver& c) {
        EXPECT_EQ(c.CustomColor(kSlot), kSecond);
        return IDCANCEL;
    });
    EXPECT_EQ(later.DoModal(), IDCANCEL);
}

TEST_F(DialogStreamOptionsTest, FlowUnitAndColourPassThroughEveryTransfer) {
    CStreamOptions stored;
    stored.m_flow_unit = -7;
    stored.m_line_color = 0x00FFFFFF;
    CDialogStreamOptions dlg;
    Fill(dlg, Intermediate, stored);
    EXPECT_EQ(Out(dlg, CStreamOptions()).m_flow_unit, -7);
    ui.ExpectModal(21130, [](DialogDriver&) { return IDOK; });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const CStreamOptions out = Out(dlg, CStreamOptions());
    EXPECT_EQ(out.m_flow_unit, -7);
    EXPECT_EQ(out.m_line_color, 0x00FFFFFF);
}

}  // namespace
}  // namespace ui_options_test
