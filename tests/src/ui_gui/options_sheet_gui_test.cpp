// The options sheet as a real window, worked as a person works it: tabs clicked, fields typed
// into, entries chosen, boxes clicked, the stream options dialog and the colour chooser opened
// from their buttons, OK clicked; the record is read back afterwards. Help and F1 on each tab.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/afx/app.h"
#include "src/ui/options_dialog.h"
#include "src/ui/templates/component_templates.h"
#include "tests/support/test_ui.h"
#include "tests/support_gui/gui_user.h"

namespace {

using daderud_test::GuiColorDriver;
using daderud_test::GuiDriver;
using daderud_test::GuiUser;
using ::testing::ElementsAre;

TEST(OptionsSheetGui, EditsOnEveryPageReachTheRecordOnOk) {
    GuiUser user;
    COptionsDialog sheet;
    COptions& o = sheet.m_options;
    o.m_sep_bystep = true;
    o.m_sep_byup = false;
    o.m_show_launch = false;
    o.m_show_streams[Intermediate] = true;
    user.ExpectDialog([](GuiDriver& s) {
        EXPECT_EQ(s.Caption(), CString(u"Daderud Equipment Diagrams for MS Visio"));
        EXPECT_THAT(s.Tabs(), ElementsAre(u"Page Layout", u"Streams", u"Equipment"));
        EXPECT_EQ(s.ActiveTab(), 0);
        s.Type(1007, "2.7");
        s.Type(1011, "0.5");
        s.Click(1051);
        s.OpenTab(2);
        EXPECT_EQ(s.ActiveTab(), 2);
        EXPECT_THAT(s.Entries(1054),
                    ElementsAre(u"below", u"above", u"left of", u"right of", u"over"));
        s.Type(1039, "14");
        s.Choose(1054, 3);
        EXPECT_EQ(s.Text(1054), CString(u"right of"));
        s.OpenTab(1);
        EXPECT_EQ(s.ActiveTab(), 1);
        EXPECT_FALSE(s.IsShown(1039));
        s.Uncheck(1022);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(o.m_max_steps, 2);
    EXPECT_EQ(o.m_alg_ll, 0.5);
    EXPECT_TRUE(o.m_show_launch);
    EXPECT_EQ(o.m_font_size, 14.0);
    EXPECT_EQ(o.m_label_pos, 3);
    EXPECT_FALSE(o.m_show_streams[Intermediate]);
}

TEST(OptionsSheetGui, ControlPageDownAndUpSwitchTabsFromTheKeyboard) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        EXPECT_EQ(s.FocusedId(), 1049);
        s.Press("Page_Down", daderud_test::kControl);
        EXPECT_EQ(s.ActiveTab(), 1);
        EXPECT_TRUE(s.IsShown(1025));
        s.Press("Page_Down", daderud_test::kControl);
        EXPECT_EQ(s.ActiveTab(), 2);
        EXPECT_TRUE(s.IsShown(1039));
        s.Press("Page_Up", daderud_test::kControl);
        EXPECT_EQ(s.ActiveTab(), 1);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(user.Ui().EventLog(), ::testing::Contains("109 init"));
}

TEST(OptionsSheetGui, ControlTabAndPageDownChangePagesWhereverTheFocusIs) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        using daderud_test::kControl;
        using daderud_test::kShift;
        // The focus goes to the first control of the page that comes, from a control of the
        // page or from the sheet's own buttons.
        struct Step {
            int focus;
            const char* key;
            unsigned modifiers;
            int tab;
            int first;
        };
        const Step steps[] = {
            {IDCANCEL, "Tab", kControl, 1, 1020},
            {IDOK, "Page_Down", kControl, 2, 1016},
            {1039, "Tab", kControl, 0, 1049},  // round from the last page to the first
            {IDCANCEL, "Tab", kControl | kShift, 2, 1016},
            {1016, "Page_Up", kControl, 1, 1020},
        };
        for (const Step& step : steps) {
            s.Focus(step.focus);
            s.Press(step.key, step.modifiers);
            EXPECT_EQ(s.ActiveTab(), step.tab) << step.key << step.modifiers;
            EXPECT_EQ(s.FocusedId(), step.first) << step.key << step.modifiers;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(OptionsSheetGui, ShiftTabFromColorGoesToTheFieldBeforeItWithNoStopOnTheSwatch) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        s.Click(1025);
        return IDCANCEL;
    });
    user.ExpectDialog([](GuiDriver& d) {
        d.Focus(1050);
        d.Press("Tab", daderud_test::kShift);
        EXPECT_EQ(d.FocusedId(), 1038);
        d.Press("Tab");
        EXPECT_EQ(d.FocusedId(), 1050);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(OptionsSheetGui, ThePagesShareOneScaleWhateverTheirTexts) {
    // Controls of the same frame in dialog units on different pages are as large on each: the
    // pages are laid out in the base units of the page that needs the widest.
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        const wxSize general = s.Frame(IDC_LAYOUT_FRAME_GENERAL).GetSize();
        const wxSize box = s.Frame(1049).GetSize();
        s.OpenTab(1);
        EXPECT_EQ(s.Frame(1042).GetSize(), box);  // 262 by 10 as 1049
        s.OpenTab(2);
        EXPECT_EQ(s.Frame(IDC_EQUIPMENT_FRAME_SIZE).GetSize().x, general.x);  // 276 wide
        EXPECT_EQ(s.Frame(1016).GetSize(), box);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(OptionsSheetGui, CancelAfterEditsLeavesTheRecord) {
    GuiUser user;
    COptionsDialog sheet;
    sheet.m_options.m_alg_ll = 0.75;
    user.ExpectDialog([](GuiDriver& s) {
        s.Type(1011, "3");
        s.OpenTab(2);
        s.Type(1039, "30");
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.m_options.m_alg_ll, 0.75);
    EXPECT_NE(sheet.m_options.m_font_size, 30.0);
}

TEST(OptionsSheetGui, ByStepSwitchesTheSeparationRowOnTheRealControls) {
    GuiUser user;
    COptionsDialog sheet;
    sheet.m_options.m_sep_bystep = true;
    sheet.m_options.m_sep_byup = false;
    sheet.m_options.m_use_saved = false;
    user.ExpectDialog([](GuiDriver& s) {
        EXPECT_TRUE(s.IsEnabled(1007));
        EXPECT_FALSE(s.IsEnabled(1010));
        s.Click(1006);
        for (int id : {1007, 1041, 1008, 1010, 1009}) {
            EXPECT_FALSE(s.IsEnabled(id)) << id;
        }
        s.Click(1006);
        EXPECT_TRUE(s.IsEnabled(1008));
        EXPECT_TRUE(s.IsEnabled(1007));
        EXPECT_FALSE(s.IsEnabled(1010));
        s.Click(1008);
        EXPECT_FALSE(s.IsEnabled(1007));
        EXPECT_TRUE(s.IsEnabled(1010));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(OptionsSheetGui, StreamOptionsAndTheColourChooserFromTheStreamsTab) {
    GuiUser user;
    COptionsDialog sheet;
    sheet.m_options.m_streams[Input].m_line_pattern = 3;
    sheet.m_options.m_streams[Input].m_line_color = static_cast<int>(RGB(0, 128, 0));
    wxWindow* streamOptions = nullptr;
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        s.Click(1025);
        return IDOK;
    });
    user.ExpectDialog([&streamOptions](GuiDriver& d) {
        streamOptions = &d.Window();
        EXPECT_EQ(d.Caption(), CString(u"Options for Input streams"));
        EXPECT_TRUE(d.IsEnabled(1030));
        EXPECT_FALSE(d.IsEnabled(1065));
        EXPECT_EQ(d.Text(1036), CString(u"Dot"));
        d.Choose(1036, 5);
        d.Click(1050);
        // The swatch shows the chosen colour, painted through the dialog's own painting.
        const wxRect swatch = d.Frame(1051);
        const wxImage shot = d.Screenshot();
        const wxPoint c = swatch.GetPosition() + wxPoint(swatch.width / 2, swatch.height / 2);
        EXPECT_EQ(RGB(shot.GetRed(c.x, c.y), shot.GetGreen(c.x, c.y), shot.GetBlue(c.x, c.y)),
                  RGB(48, 48, 192));
        return IDOK;
    });
    user.ExpectColorDialog([&streamOptions](GuiColorDriver& c) {
        EXPECT_EQ(c.Current(), RGB(0, 128, 0));
        EXPECT_EQ(c.Owner(), streamOptions);
        c.Pick(RGB(48, 48, 192));
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_options.m_streams[Input].m_line_pattern, 6);
    EXPECT_EQ(sheet.m_options.m_streams[Input].m_line_color, static_cast<int>(RGB(48, 48, 192)));
}

TEST(OptionsSheetGui, EscapeInAStreamOptionsDialogGivesUpTheColourChosenThere) {
    GuiUser user;
    COptionsDialog sheet;
    sheet.m_options.m_streams[Utility].m_line_color = static_cast<int>(RGB(128, 128, 128));
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        s.Click(1028);
        return IDOK;
    });
    user.ExpectDialog([](GuiDriver& d) {
        d.Click(1050);
        d.Press("Escape");
        return 0;
    });
    user.ExpectColorDialog([](GuiColorDriver& c) {
        c.Pick(RGB(0, 192, 0));
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_options.m_streams[Utility].m_line_color,
              static_cast<int>(RGB(128, 128, 128)));
}

TEST(OptionsSheetGui, CustomColoursOfOneColourDialogAreOfferedInTheNext) {
    GuiUser user;
    COptionsDialog sheet;
    user.ExpectDialog([](GuiDriver& s) {
        s.OpenTab(1);
        s.Click(1025);
        s.Click(1026);
        return IDCANCEL;
    });
    for (int kind = 0; kind < 2; ++kind) {
        user.ExpectDialog([](GuiDriver& d) {
            d.Click(1050);
            return IDCANCEL;
        });
        user.ExpectColorDialog([kind](GuiColorDriver& c) {
            const std::vector<COLORREF> palette = c.Palette();
            EXPECT_GE(palette.size(), 16u);
            if (kind == 0) {
                c.SaveCustom(0, RGB(10, 20, 30));
            } else if (!palette.empty()) {
                EXPECT_EQ(palette[0], RGB(10, 20, 30));
            }
            return IDCANCEL;
        });
    }
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST(OptionsSheetGui, RunsThroughTheSameLifecycleAsUnderTheHeadlessUser) {
    // The same session, played through real windows and by the headless user: Streams, its
    // Input options with OK, Equipment, back to Page Layout, OK.
    std::vector<std::string> gui;
    {
        GuiUser user;
        COptionsDialog sheet;
        user.ExpectDialog([](GuiDriver& s) {
            s.OpenTab(1);
            s.Click(1025);
            s.OpenTab(2);
            s.OpenTab(0);
            return IDOK;
        });
        user.ExpectDialog([](GuiDriver&) { return IDOK; });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        gui = user.Ui().EventLog();
    }
    daderud_test::TestUi ui;
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(1);
        s.Click(1025);
        s.OpenTab(2);
        s.OpenTab(0);
        return IDOK;
    });
    ui.ExpectModal([](DialogDriver&) { return IDOK; });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(gui, ui.EventLog());
    EXPECT_GT(gui.size(), 20u);
}

class OptionsSheetHelpGui : public ::testing::Test {
protected:
    OptionsSheetHelpGui() { m_app.m_strHelpDir = u"C:\\Daderud\\Help\\"; }

    CDaderudApp m_app;
};

TEST_F(OptionsSheetHelpGui, HelpButtonAndF1AskForTheTopicOfThePageOnTop) {
    const long topics[] = {483, 489, 493};
    for (bool f1 : {false, true}) {
        for (int tab = 0; tab < 3; ++tab) {
            GuiUser user;
            COptionsDialog sheet;
            user.ExpectDialog([tab, f1](GuiDriver& s) {
                s.OpenTab(tab);
                if (f1) {
                    s.Press("F1");
                } else {
                    s.PressHelp();
                }
                return IDCANCEL;
            });
            EXPECT_EQ(sheet.DoModal(), IDCANCEL);
            const auto& help = user.Ui().HelpRequests();
            ASSERT_EQ(help.size(), 1u) << tab << " " << f1;
            EXPECT_EQ(help[0].helpFile, CString(u"C:\\Daderud\\Help\\USERMANUAL.CHM"));
            EXPECT_EQ(help[0].contextId, topics[tab]) << f1;
        }
    }
}

}  // namespace
