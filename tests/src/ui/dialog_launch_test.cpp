// The launch dialog: its template, Continue and Cancel with the check box in either state, and
// what the member keeps when the dialog is not confirmed.

#include "src/ui/dialog_launch.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

using DialogLaunchTest = OptionsUiTest;

// The script given to ExpectModal is played while DoModal runs, and the button it returns closes
// the dialog, so DoModal must come after the expectation.
TEST_F(DialogLaunchTest, ShowsItsTemplateWithTheBoxFromTheMember) {
    CDialogLaunch dlg;
    // A new dialog holds 0 here, as the last test of the file checks, so the ticked box expected
    // below has to come from the member.
    dlg.m_reset_addons = 1;
    ui.ExpectModal<CDialogLaunch>([](auto& d) {
        EXPECT_EQ(d.TemplateId(), 21129u);
        EXPECT_EQ(d.Caption(), CString(u"Launch Visio"));
        EXPECT_EQ(d.Text(IDC_STATIC), CString(u"Preparing to launch Visio..."));
        EXPECT_EQ(d.Text(IDOK), CString(u"Continue"));
        EXPECT_EQ(d.Text(IDCANCEL), CString(u"Cancel"));
        EXPECT_EQ(d.CheckState(21000), BST_CHECKED);
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogLaunchTest, ContinueStoresTheBoxAndCancelKeepsTheEarlierValue) {
    struct Case {
        const char* what;
        int before;
        // Returns the button to press, or 0 when the script has already closed the dialog itself
        // with Enter, Escape or the close box.
        std::function<int(DialogDriver&)> play;
        INT_PTR result;
        int after;
    };
    const Case cases[] = {
        {"continue, box clear", 0, [](DialogDriver&) { return IDOK; }, IDOK, 0},
        {"continue, box ticked", 0,
         [](DialogDriver& d) {
             d.Check(21000);
             return IDOK;
         },
         IDOK, 1},
        {"enter, box ticked", 0,
         [](DialogDriver& d) {
             d.Check(21000);
             d.PressEnter();
             return 0;
         },
         IDOK, 1},
        {"continue, box cleared", 1,
         [](DialogDriver& d) {
             d.Uncheck(21000);
             return IDOK;
         },
         IDOK, 0},
        {"cancel after ticking", 0,
         [](DialogDriver& d) {
             d.Check(21000);
             return IDCANCEL;
         },
         IDCANCEL, 0},
        {"escape after clearing", 1,
         [](DialogDriver& d) {
             d.Uncheck(21000);
             d.PressEscape();
             return 0;
         },
         IDCANCEL, 1},
        {"close box after ticking", 0,
         [](DialogDriver& d) {
             d.Check(21000);
             d.PressCloseBox();
             return 0;
         },
         IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps the outcome of one case from becoming the start of the
        // next.
        CDialogLaunch dlg;
        dlg.m_reset_addons = c.before;
        ui.ExpectModal(21129, c.play);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        // Only IDOK moves the box into the member: "cancel after ticking" starts at 0, shows a
        // ticked box and still ends at 0, while "continue, box ticked" ends at 1.
        EXPECT_EQ(dlg.m_reset_addons, c.after) << c.what;
    }
}

TEST_F(DialogLaunchTest, EachShowingStartsFromTheLastContinue) {
    CDialogLaunch dlg;
    EXPECT_EQ(dlg.m_reset_addons, 0);
    // Both scripts are queued first and used in order, one for each DoModal. The first leaves 1 in
    // the member, which the second must find as a ticked box.
    ui.ExpectModal(21129, [](DialogDriver& d) {
        EXPECT_EQ(d.CheckState(21000), BST_UNCHECKED);
        d.Check(21000);
        return IDOK;
    });
    ui.ExpectModal(21129, [](DialogDriver& d) {
        EXPECT_EQ(d.CheckState(21000), BST_CHECKED);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_reset_addons, 1);
}

}  // namespace
}  // namespace ui_options_test
