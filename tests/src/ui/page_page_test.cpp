// The Page Layout page inside the options sheet: the texts it shows, its enabling rules as
// click sequences, and what OK reads back (the previous-layout rule and the number texts).

#include "src/ui/page_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "src/ui/options_dialog.h"
#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

// The enabled state of the separation controls and of 1049, as "+" or "-" each.
std::string SeparationState(DialogDriver& d) {
    std::string s;
    // The sequence of this list fixes the sequence in the result, so the expected strings below
    // must name the controls in the same order.
    for (int id : {1049, 1006, 1007, 1041, 1008, 1010, 1009}) {
        s += std::to_string(id) + (d.IsEnabled(id) ? "+ " : "- ");
    }
    // Each entry ends with a space. Removing the last one lets the result equal strings written
    // like "1049+ 1006+ 1007-".
    s.pop_back();
    return s;
}

using PagePageTest = OptionsUiTest;

TEST_F(PagePageTest, ShowsTheRecordAsTextsAndCheckStates) {
    COptionsDialog sheet;
    // Spacings are shown with two decimals, so 0.9 gives "0.90" and 0.333 gives "0.33", while the
    // counts below appear as plain whole numbers.
    sheet.m_options.m_alg_as = 0.9;
    sheet.m_options.m_alg_ll = 0.333;
    sheet.m_options.m_max_shapes = 8;
    sheet.m_options.m_max_steps = 12;
    sheet.m_options.m_show_launch = true;
    sheet.m_options.m_show_dialog = false;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_EQ(s.Text(1014), CString(u"0.90"));
        EXPECT_EQ(s.Text(1011), CString(u"0.33"));
        // Not set above, so this is the value a new sheet starts with, as is the "1" in 1010.
        EXPECT_EQ(s.Text(1013), CString(u"0.25"));
        EXPECT_EQ(s.Text(1058), CString(u"8"));
        EXPECT_EQ(s.Text(1007), CString(u"12"));
        EXPECT_EQ(s.Text(1010), CString(u"1"));
        EXPECT_TRUE(s.IsChecked(1051));
        EXPECT_FALSE(s.IsChecked(1050));
        EXPECT_TRUE(s.IsChecked(1006));
        EXPECT_TRUE(s.IsChecked(1053));
        EXPECT_TRUE(s.IsChecked(1015));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PagePageTest, EnablingRulesAsClickSequences) {
    struct Step {
        int click;  // 0: the state as the page opens
        const char* expected;
    };
    struct Case {
        const char* what;
        // The four flags are the stored state the sheet opens with. They are needed apart from the
        // clicks because the opening state does not always equal the one that clicks would lead
        // to.
        bool byStep;
        bool byUp;
        bool useSaved;
        bool available;
        // The steps add up within one sheet: each click acts on the state that the step before it
        // left behind.
        std::vector<Step> steps;
    };
    // Three rules combine. 1049 on disables everything else in the list. 1006 off disables all but
    // itself and 1049. With both permitting, 1008 decides between the pair 1007 and 1041 and the
    // pair 1010 and 1009. In the first case, ticking 1008 turns "1007+ 1041+ 1010- 1009-" into
    // "1007- 1041- 1010+ 1009+".
    const Case cases[] = {
        {"by step only",
         true,
         false,
         false,
         true,
         {
             {0, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1006, "1049+ 1006+ 1007- 1041- 1008- 1010- 1009-"},
             {1006, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1008, "1049+ 1006+ 1007- 1041- 1008+ 1010+ 1009+"},
             {1006, "1049+ 1006+ 1007- 1041- 1008- 1010- 1009-"},
             // "and by unit procedure" is checked: only its count comes back.
             {1006, "1049+ 1006+ 1007- 1041- 1008+ 1010+ 1009+"},
             {1008, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
         }},
        {"stored by unit procedure",
         true,
         true,
         false,
         true,
         {
             // The unit-procedure count starts disabled whatever the stored choice.
             {0, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1008, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1008, "1049+ 1006+ 1007- 1041- 1008+ 1010+ 1009+"},
         }},
        {"use previous layout",
         true,
         false,
         false,
         true,
         {
             {1049, "1049+ 1006- 1007- 1041- 1008- 1010- 1009-"},
             {1049, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1008, "1049+ 1006+ 1007- 1041- 1008+ 1010+ 1009+"},
             {1049, "1049+ 1006- 1007- 1041- 1008- 1010- 1009-"},
             // Back on: "By step", then its rule with "and by unit procedure" checked; the
             // steps count keeps its disabled state.
             {1049, "1049+ 1006+ 1007- 1041- 1008+ 1010+ 1009+"},
         }},
        {"use previous layout stored",
         true,
         false,
         true,
         true,
         {
             {0, "1049+ 1006- 1007- 1041- 1008- 1010- 1009-"},
             {1049, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
         }},
        {"by step clear",
         false,
         false,
         false,
         true,
         {
             // Only the unit-procedure count starts disabled; the stored choice of "By step"
             // decides nothing until the box is clicked.
             {0, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1006, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1006, "1049+ 1006+ 1007- 1041- 1008- 1010- 1009-"},
         }},
        {"by step clear, use previous layout cleared",
         false,
         false,
         true,
         true,
         {
             {0, "1049+ 1006- 1007- 1041- 1008- 1010- 1009-"},
             {1049, "1049+ 1006+ 1007- 1041- 1008- 1010- 1009-"},
         }},
        {"no previous layout",
         true,
         false,
         true,
         false,
         {
             {0, "1049- 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1006, "1049- 1006+ 1007- 1041- 1008- 1010- 1009-"},
         }},
        {"advanced layout box changes nothing",
         true,
         false,
         false,
         true,
         {
             {1055, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
             {1055, "1049+ 1006+ 1007+ 1041+ 1008+ 1010- 1009-"},
         }},
    };
    for (const Case& c : cases) {
        COptionsDialog sheet;
        sheet.m_options.m_sep_bystep = c.byStep;
        sheet.m_options.m_sep_byup = c.byUp;
        sheet.m_options.m_use_saved = c.useSaved;
        // Availability belongs to the page and not to the record. It must be set before DoModal
        // because the opening state depends on it: without a previous layout 1049 is disabled, and
        // a stored choice to use one no longer blocks the other controls.
        sheet.m_page_layout.m_saved_layout_available = c.available;
        ui.ExpectModal<COptionsDialog>([&c](auto& s) {
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const Step& step = c.steps[i];
                // Step 0 clicks nothing, so the first comparison sees the page exactly as it
                // opened.
                if (step.click != 0) {
                    s.Click(step.click);
                }
                EXPECT_EQ(SeparationState(s), step.expected)
                    << c.what << ", step " << i << " (click " << step.click << ")";
            }
            // This count lies outside the separation group and must stay enabled whatever was
            // clicked.
            EXPECT_TRUE(s.IsEnabled(1058));
            // The rules change no text.
            EXPECT_EQ(s.Text(1007), CString(u"1"));
            // The count keeps its text even in the cases where its field was enabled and disabled
            // several times.
            EXPECT_EQ(s.Text(1010), CString(u"1"));
            return IDCANCEL;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL) << c.what;
    }
}

TEST_F(PagePageTest, WithAPreviousLayoutInUseOkKeepsTheStoredSeparation) {
    COptionsDialog sheet;
    sheet.m_options.m_sep_bystep = true;
    sheet.m_options.m_sep_byup = false;
    sheet.m_options.m_max_steps = 3;
    sheet.m_options.m_max_ups = 2;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        // The order of the script matters: 1007 is filled while it is enabled, the click on 1008
        // then disables it and enables 1010 for the next text, and 1049 comes last because it
        // disables 1006 and 1008.
        s.Type(1007, u"5");
        s.Click(1008);
        s.Type(1010, u"4");
        s.Click(1006);
        s.Click(1049);
        s.Type(1058, u"20");
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const COptions& o = sheet.m_options;
    // The choice itself is stored, while the four separation values keep what they held before the
    // sheet opened: 3 and 2 remain instead of the typed 5 and 4, and the changes to both boxes are
    // dropped as well.
    EXPECT_TRUE(o.m_use_saved);
    EXPECT_TRUE(o.m_sep_bystep);
    EXPECT_FALSE(o.m_sep_byup);
    EXPECT_EQ(o.m_max_steps, 3);
    EXPECT_EQ(o.m_max_ups, 2);
    EXPECT_EQ(o.m_max_shapes, 20);  // the rest of the page is read as usual
}

TEST_F(PagePageTest, WithoutAPreviousLayoutOkReadsTheSeparationWhateverTheBoxShows) {
    COptionsDialog sheet;
    sheet.m_options.m_use_saved = true;
    sheet.m_options.m_max_steps = 3;
    // The stored separation is kept only when a previous layout is both chosen and available. Here
    // the choice is set but the second condition fails.
    sheet.m_page_layout.m_saved_layout_available = false;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_FALSE(s.IsEnabled(1049));
        // Ticked and disabled at once: the box shows the stored choice although the user cannot
        // change it.
        EXPECT_TRUE(s.IsChecked(1049));
        s.Type(1007, u"6");
        s.Click(1008);
        s.Type(1010, u"7");
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const COptions& o = sheet.m_options;
    // The disabled box is still read, so the choice survives OK and is there again if a layout
    // becomes available later.
    EXPECT_TRUE(o.m_use_saved);
    EXPECT_TRUE(o.m_sep_byup);
    // The typed 6 replaces the stored 3, in contrast to the test before, where the ticked box
    // protected it.
    EXPECT_EQ(o.m_max_steps, 6);
    EXPECT_EQ(o.m_max_ups, 7);
}

TEST_F(PagePageTest, NumberTextsReachTheRecordAsTheirParsedValues) {
    struct Case {
        const char16_t* typed;
        int count;
        double spacing;
    };
    // Each text goes into two counts and two spacings. A count drops the fraction, so "2.7" gives
    // 2 and "0.5" gives 0. A sign, a comma or a leading space makes the whole text count as 0 and
    // is not skipped. A number too large for a count stops at INT_MAX, while the spacing keeps
    // 99999999999 in full.
    const Case cases[] = {
        {u"2.7", 2, 2.7},
        {u"-1", 0, 0.0},
        {u"", 0, 0.0},
        {u"0.5", 0, 0.5},
        {u"1,5", 0, 0.0},
        {u" 5", 0, 0.0},
        {u"99999999999", INT_MAX, 99999999999.0},
    };
    for (const Case& c : cases) {
        COptionsDialog sheet;
        ui.ExpectModal<COptionsDialog>([&c](auto& s) {
            s.Type(1007, c.typed);
            s.Type(1058, c.typed);
            s.Type(1011, c.typed);
            s.Type(1014, c.typed);
            return IDOK;
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        // Made only for the failure messages, which need the typed text in a form that the test
        // output can print.
        const CString typed(c.typed);
        EXPECT_EQ(sheet.m_options.m_max_steps, c.count) << typed.ToUtf8();
        EXPECT_EQ(sheet.m_options.m_max_shapes, c.count) << typed.ToUtf8();
        EXPECT_EQ(sheet.m_options.m_alg_ll, c.spacing) << typed.ToUtf8();
        EXPECT_EQ(sheet.m_options.m_alg_as, c.spacing) << typed.ToUtf8();
    }
}

TEST_F(PagePageTest, OkMovesEveryBoxOfThePage) {
    COptionsDialog sheet;
    // A copy taken before the sheet runs. Comparing with its opposite values spares the test from
    // knowing what a new record holds in each field.
    const COptions before = sheet.m_options;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        // One click per box turns each one over exactly once. None of them belongs to the
        // separation group, so no enabling rule gets in the way of the clicks.
        for (int id : {1050, 1051, 1052, 1053, 1055, 1015, 1016}) {
            s.Click(id);
        }
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const COptions& o = sheet.m_options;
    EXPECT_EQ(o.m_show_dialog, !before.m_show_dialog);
    EXPECT_EQ(o.m_show_launch, !before.m_show_launch);
    EXPECT_EQ(o.m_show_3D, !before.m_show_3D);
    EXPECT_EQ(o.m_show_resize, !before.m_show_resize);
    EXPECT_EQ(o.m_advanced_layout, !before.m_advanced_layout);
    EXPECT_EQ(o.m_show_header, !before.m_show_header);
    EXPECT_EQ(o.m_show_title_box, !before.m_show_title_box);
}

}  // namespace
}  // namespace ui_options_test
