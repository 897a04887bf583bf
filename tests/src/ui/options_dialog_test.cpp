// The options sheet: its tabs and caption, the record kept apart from the pages (Cancel, OK
// with pages never opened), help for the page on top, and the lifecycle of its pages.

#include "src/ui/options_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/afx/app.h"
#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using OptionsDialogTest = OptionsUiTest;

TEST_F(OptionsDialogTest, TabsAndCaption) {
    COptionsDialog sheet;
    // Cancel ends the showing because the test only looks at the sheet and needs nothing written
    // back.
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_THAT(s.Tabs(), ElementsAre(u"Page Layout", u"Streams", u"Equipment"));
        EXPECT_EQ(s.Caption(), CString(u"Daderud Equipment Diagrams for MS Visio"));
        EXPECT_EQ(s.ActiveTab(), 0);
        EXPECT_TRUE(s.HasControl(IDHELP));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CPropertySheet)));
}

TEST_F(OptionsDialogTest, CancelLeavesTheRecordAsItWasAfterChangesOnEveryPage) {
    COptionsDialog sheet;
    sheet.m_options.m_streams_present[Input] = true;
    // A value with three decimals is a good witness: if a page wrote its text back despite Cancel,
    // the field would become 0.33.
    sheet.m_options.m_alg_ll = 0.333;
    const COptions before = sheet.m_options;
    // The script goes through all three tabs, and moving between tabs makes the pages take their
    // data out of the controls. The record must stay untouched even so.
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.Click(1006);
        s.Type(1011, u"7");
        s.OpenTab(1);
        s.Click(1020);
        s.Click(1059);
        s.Click(1025);
        s.OpenTab(2);
        s.Type(1039, u"30");
        s.Choose(1054, 4);
        s.OpenTab(0);
        s.Click(1051);
        return IDCANCEL;
    });
    ui.ExpectModal(21130, [](DialogDriver& d) {
        d.Type(1037, u"4");
        // This inner dialog is confirmed while the sheet is cancelled later. Its OK may reach the
        // Streams page but not the sheet's record.
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(DifferingFields(before, sheet.m_options), IsEmpty());
}

TEST_F(OptionsDialogTest, PagesNeverOpenedGiveTheirValuesBackButForTheNumbersTextForm) {
    COptionsDialog sheet;
    // A reference, so after DoModal it shows what OK wrote, while the copy taken further down
    // keeps the values from before.
    COptions& o = sheet.m_options;
    o.m_font_size = 12.0;
    o.m_alg_ll = 0.333;
    o.m_max_steps = -4;
    o.m_streams[Input].m_line_weight = 0.333;
    o.m_streams[Output].m_line_round = -1.5;
    o.m_streams[Utility].m_font_size = 10.256;
    o.m_label_pos = 2;
    o.m_show_material = true;
    o.m_show_streams[Intermediate] = false;
    o.m_preserve_positions = true;
    const COptions before = o;
    ui.ExpectModal<COptionsDialog>([](auto&) { return IDOK; });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The digit at the end of a name is the stream kind: 0 for Input, 1 for Output, 3 for Utility.
    // Fields not listed, such as the label position and the flags, must come back exactly,
    // although two of the pages were never opened.
    EXPECT_THAT(DifferingFields(before, o),
                ElementsAre("m_alg_ll", "m_max_steps", "m_streams_m_line_weight_0",
                            "m_streams_m_line_round_1", "m_streams_m_font_size_3"));
    // Not in the list above because a value with no more than two decimals survives being turned
    // into text and back.
    EXPECT_EQ(o.m_font_size, 12.0);
    EXPECT_EQ(o.m_alg_ll, 0.33);
    EXPECT_EQ(o.m_max_steps, 0);  // "-4" is not read back
    EXPECT_EQ(o.m_streams[Input].m_line_weight, 0.33);
    // A negative number is not read back from its text, so -1.5 ends as 0.0.
    EXPECT_EQ(o.m_streams[Output].m_line_round, 0.0);
    // The text is rounded and not cut off: 10.256 becomes "10.26".
    EXPECT_EQ(o.m_streams[Utility].m_font_size, 10.26);
}

class OptionsDialogHelpTest : public OptionsUiTest {
protected:
    // The directory ends with a backslash, and the path expected in the requests is this text
    // followed directly by the file name.
    OptionsDialogHelpTest() { m_app.m_strHelpDir = u"C:\\Daderud\\Help\\"; }

    // As a member it is constructed before the test body and lives until the test ends, so the
    // sheets find an application object whenever help is asked for.
    CDaderudApp m_app;
};

TEST_F(OptionsDialogHelpTest, HelpAndF1AskForTheTopicOfThePageOnTop) {
    struct Case {
        int tab;
        std::function<void(DialogDriver&)> ask;
        // Depends on the tab alone: the Help button, F1 and F1 on a control of the page must all
        // give the same number.
        long topic;
    };
    const auto help = [](DialogDriver& s) { s.PressHelp(); };
    const auto f1 = [](DialogDriver& s) { s.PressF1(); };
    const Case cases[] = {
        {0, help, 483},
        {1, help, 489},
        {2, help, 493},
        {0, f1, 483},
        {1, f1, 489},
        {2, f1, 493},
        {0, [](DialogDriver& s) { s.PressF1(1007); }, 483},
        {1, [](DialogDriver& s) { s.PressF1(1025); }, 489},
        {2, [](DialogDriver& s) { s.PressF1(1054); }, 493},
    };
    for (const Case& c : cases) {
        COptionsDialog sheet;
        // The requests add up over the loop, so they are cleared to let each case count exactly
        // one of its own.
        ui.ClearHelpRequests();
        ui.ExpectModal<COptionsDialog>([&c](auto& s) {
            s.OpenTab(c.tab);
            c.ask(s);
            return IDCANCEL;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        ASSERT_EQ(ui.HelpRequests().size(), 1u) << c.tab;
        EXPECT_EQ(ui.HelpRequests()[0].helpFile, CString(u"C:\\Daderud\\Help\\USERMANUAL.CHM"));
        EXPECT_EQ(ui.HelpRequests()[0].contextId, c.topic);
    }
}

TEST_F(OptionsDialogTest, NoHelpWithoutTheHostsApplicationObject) {
    for (bool otherApp : {false, true}) {
        // No application object at all, or one of another class than the host's.
        std::optional<CWinApp> app;
        // The first round runs with no application object, the second with a plain CWinApp. The
        // object is destroyed at the end of its round.
        if (otherApp) {
            app.emplace();
            // Constructing a CWinApp is enough to make it the current application. Without this
            // check the second round could silently repeat the first.
            ASSERT_EQ(AfxGetApp(), &*app);
        }
        // Null in both rounds, because an application of another class does not count as the
        // host's.
        ASSERT_EQ(GetDaderudApp(), nullptr);
        COptionsDialog sheet;
        ui.ExpectModal<COptionsDialog>([](auto& s) {
            s.PressHelp();
            s.PressF1();
            return IDCANCEL;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_THAT(ui.HelpRequests(), IsEmpty()) << otherApp;
    }
}

TEST_F(OptionsDialogTest, LifecycleOfOkAtOnce) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto&) { return IDOK; });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Entries carry template numbers: 108 is Page Layout, 110 Streams and 109 Equipment. Pages
    // that were not opened leave no entry, and the number after "sheet end" is the result, 1 for
    // IDOK and 2 for IDCANCEL.
    EXPECT_THAT(ui.EventLog(), ElementsAre("sheet init", "108 init", "108 in", "108 active",
                                           "108 kill", "108 out", "108 ok", "sheet end 1"));
}

TEST_F(OptionsDialogTest, LifecycleOfEveryTabOpenedThenOk) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(1);
        s.OpenTab(2);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // A page being left logs "kill" and "out" before the next one is created. On OK the page on
    // top goes through both first, and only then do the opened pages get their "ok", in tab order.
    EXPECT_THAT(ui.EventLog(),
                ElementsAre("sheet init", "108 init", "108 in", "108 active",           //
                            "108 kill", "108 out", "110 init", "110 in", "110 active",  //
                            "110 kill", "110 out", "109 init", "109 in", "109 active",  //
                            "109 kill", "109 out", "108 ok", "110 ok", "109 ok", "sheet end 1"));
}

TEST_F(OptionsDialogTest, LifecycleOfATabOpenedLeftAgainThenCancel) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(2);
        s.OpenTab(0);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Returning to a page creates no second "init", and "active" now comes before "in", the
    // reverse of the first opening. Cancel brings no "kill" or "out" for the page on top and
    // reaches only the two pages that were opened.
    EXPECT_THAT(ui.EventLog(),
                ElementsAre("sheet init", "108 init", "108 in", "108 active",           //
                            "108 kill", "108 out", "109 init", "109 in", "109 active",  //
                            "109 kill", "109 out", "108 active", "108 in",              //
                            "108 cancel", "109 cancel", "sheet end 2"));
}

TEST_F(OptionsDialogTest, AStreamOptionsDialogRunsInsideTheStreamsPage) {
    COptionsDialog sheet;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(1);
        s.Click(1026);
        return IDOK;
    });
    ui.ExpectModal(21130, [](DialogDriver&) { return IDOK; });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The inner dialog's four entries lie between "110 active" and "110 kill": the page stays
    // active while the dialog runs, and its own data goes out only when the sheet is confirmed.
    EXPECT_THAT(ui.EventLog(),
                ElementsAre("sheet init", "108 init", "108 in", "108 active",           //
                            "108 kill", "108 out", "110 init", "110 in", "110 active",  //
                            "21130 init", "21130 in", "21130 out", "21130 end 1",       //
                            "110 kill", "110 out", "108 ok", "110 ok", "sheet end 1"));
}

}  // namespace
}  // namespace ui_options_test
