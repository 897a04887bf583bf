// The component's dialogs worked on the console from dialog scripts, as a person without a
// display works them: the launch dialog, the stream options dialog with its colour dialog and
// the custom colours all of them share, and the options sheet with a stream options dialog
// opened from its Streams page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ui/dialog_launch.h"
#include "src/ui/dialog_stream_options.h"
#include "src/ui/options_dialog.h"
#include "src/ui/templates/component_templates.h"
#include "tests/src/ui/ui_test_support.h"
#include "tests/support/console_user.h"

namespace ui_options_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ConsoleDialogsTest : public ::testing::Test {
protected:
    ConsoleDialogsTest() { RegisterComponentTemplates(); }
    daderud_test::ConsoleUser console;
};

TEST_F(ConsoleDialogsTest, TheLaunchDialogContinuesOrCancelsWithTheBoxAsTheScriptLeftIt) {
    struct Case {
        const char* script;
        INT_PTR result;
        int reset;
    };
    const Case cases[] = {
        {"ok\n", IDOK, 0},
        {"check 21000\nok\n", IDOK, 1},
        {"check \"Check this box\"\npress Continue\n", IDOK, 1},
        {"check 21000\nkey enter\n", IDOK, 1},
        {"check 21000\ncancel\n", IDCANCEL, 0},
        {"check 21000\nkey escape\n", IDCANCEL, 0},
        {"check 21000\nclose\n", IDCANCEL, 0},
        {"check 21000\n", IDCANCEL, 0},  // the script ends while the dialog is open
    };
    for (const Case& c : cases) {
        daderud_test::ConsoleUser user;
        user.Script(c.script);
        CDialogLaunch dlg;
        EXPECT_EQ(dlg.DoModal(), c.result) << c.script;
        EXPECT_EQ(dlg.m_reset_addons, c.reset) << c.script;
        EXPECT_THAT(user.Printed(), HasSubstr("--- Launch Visio ---\nDialog \"Launch Visio\":\n"
                                              "       -  text    Preparing to launch Visio...\n"
                                              "   21000  check   [ ] Check this box if you are "))
            << c.script;
    }
}

TEST_F(ConsoleDialogsTest, TheStreamOptionsDialogTakesItsValuesAndItsColourFromTheScript) {
    CStreamOptions stored;
    stored.m_comp_totals = false;
    stored.m_comp_sep = false;
    stored.m_line_pattern = 3;
    stored.m_line_color = static_cast<int>(RGB(128, 128, 128));
    CDialogStreamOptions dlg;
    dlg.m_kind = Input;
    dlg.TransferIn(stored);
    console.Script(
        "check \"Primary material\"\n"
        "check Totals\n"
        "check \"List components\"   # enabled by Totals\n"
        "choose Pattern Dash/Dash/Dot\n"
        "type Weight 2\n"
        "type \"Font Size\" 9.5\n"
        "press Color...\n"
        "color 48 48 192\n"
        "custom 5 #112233\n"
        "ok\n"
        "ok\n");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CStreamOptions out = stored;
    dlg.TransferOut(out);
    EXPECT_TRUE(out.m_label_conts);
    EXPECT_TRUE(out.m_comp_totals);
    EXPECT_TRUE(out.m_comp_sep);
    EXPECT_EQ(out.m_line_pattern, 6);
    EXPECT_EQ(out.m_line_weight, 2.0);
    EXPECT_EQ(out.m_font_size, 9.5);
    EXPECT_EQ(out.m_line_color, static_cast<int>(RGB(48, 48, 192)));
    const std::string printed = console.Printed();
    EXPECT_THAT(printed, HasSubstr("--- Options for Input streams ---\n"));
    EXPECT_THAT(printed, HasSubstr("> check Totals\n"
                                   "    1070  check   [x] Totals\n"
                                   "    1060  check   [ ] List components separately\n"));
    // The colour dialog starts from the dialog's colour; the swatch then shows the new one.
    EXPECT_THAT(printed, HasSubstr("  colour  #808080  (started from #808080)\n"));
    EXPECT_THAT(printed, HasSubstr("\"Color\" closed: OK, #3030C0.\n"
                                   "    1051  text    shows #3030C0\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);

    // Another stream options dialog offers the custom colour defined in the first one.
    daderud_test::ConsoleUser next;
    next.Script("press Color...\ncancel\nlist\ncheck \"Primary material\"\n");
    CDialogStreamOptions other;
    other.m_kind = Output;
    other.TransferIn(stored);
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_THAT(next.Printed(), HasSubstr(" 5 #112233 "));
    EXPECT_THAT(next.Printed(), HasSubstr("    1030  check   [ ] Primary material  (disabled)\n"));
    EXPECT_EQ(next.Ui().DialogScriptProblem(),
              "script:4: Cannot check Primary material: the control is disabled; \"Options for "
              "Output streams\" is cancelled.");
}

TEST_F(ConsoleDialogsTest, AColourConfirmedInAStreamOptionsDialogThatIsCancelledIsNotKept) {
    for (const char* leave : {"cancel\n", "key escape\n", "close\n", ""}) {
        CStreamOptions stored;
        stored.m_line_color = static_cast<int>(RGB(128, 128, 128));
        CDialogStreamOptions dlg;
        dlg.m_kind = Utility;
        dlg.TransferIn(stored);
        daderud_test::ConsoleUser user;
        user.Script(std::string("press Color...\ncolor #00C000\nok\n") + leave);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << leave;
        CStreamOptions out = stored;
        dlg.TransferOut(out);
        EXPECT_EQ(out.m_line_color, static_cast<int>(RGB(128, 128, 128))) << leave;
        EXPECT_THAT(user.Printed(), HasSubstr("    1051  text    shows #00C000\n")) << leave;
    }
}

TEST_F(ConsoleDialogsTest, TheOptionsSheetIsWorkedAcrossItsTabsAndTheDialogsItOpens) {
    COptionsDialog sheet;
    sheet.m_options.m_streams_present[Output] = true;
    const COptions before = sheet.m_options;
    console.Script(
        "tab Streams\n"
        "check 1059             # disabled while output streams are shown\n");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(*console.Ui().DialogScriptProblem(),
                HasSubstr("script:2: Cannot check 1059: the control is disabled"));

    daderud_test::ConsoleUser user;
    user.Script(
        "check \"Include title box\"\n"
        "type \"Block Size\" 0.5\n"
        "tab Streams\n"
        "uncheck \"Show output\"\n"
        "check Preserve\n"
        "press 1026             # the Output streams' Options...\n"
        "choose Pattern Dot\n"
        "ok\n"
        "tab 3\n"
        "type \"Font Size\" 14\n"
        "choose \"Place label\" above\n"
        "ok\n");
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(user.Ui().DialogScriptProblem(), std::nullopt);
    COptions expected = before;
    expected.m_show_title_box = true;
    expected.m_alg_bs = 0.5;
    expected.m_show_streams[Output] = false;
    expected.m_preserve_positions = true;
    expected.m_streams[Output].m_line_pattern = 3;
    expected.m_font_size = 14.0;
    expected.m_label_pos = 1;
    EXPECT_THAT(DifferingFields(sheet.m_options, expected), ElementsAre());
    EXPECT_THAT(
        DifferingFields(sheet.m_options, before),
        ElementsAre("m_show_title_box", "m_alg_bs", "m_font_size", "m_label_pos",
                    "m_show_streams_1", "m_streams_m_line_pattern_1", "m_preserve_positions"));
    EXPECT_THAT(user.Printed(), HasSubstr("--- Options for Output streams ---\n"));
}

}  // namespace
}  // namespace ui_options_test
