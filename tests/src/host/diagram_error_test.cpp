#include "src/host/diagram_error.h"

#include <gtest/gtest.h>

#include "tests/support/test_ui.h"

namespace {

TEST(DiagramError, ShowsTheSentenceOfItsCodeInAnOkBox) {
    const struct {
        unsigned int code;
        const char16_t* text;
    } cases[] = {
        {0, u"The action for the active shape could not be set."},
        {9, u"A collection Visio of documents could not be found."},
        {14, u"A collection Visio of masters could not be found."},
        {20, u"The requested diagram could not be opened."},
        {23,
         u"There is no results database for this simulation.  Please re-simulate with the "
         u"Results Database Simulation Option."},
        {25, u"A user cell on the requested diagram could not be set."},
        {30, u"A user cell on the requested diagram could not be set."},
        {31, u"An instance of Visio could not be found."},
        {32, u"The active Visio window could not be found."},
        {33, u"An error has occurred."},
        {static_cast<unsigned int>(-1), u"An error has occurred."},
    };
    for (const auto& c : cases) {
        daderud_test::TestUi ui;
        ui.ExpectMessage(c.text, IDOK);
        showDiagramError(c.code);
        ASSERT_EQ(1u, ui.Boxes().size());
        EXPECT_EQ(MB_OK, ui.Boxes()[0].type & MB_TYPEMASK) << c.code;
    }
}

TEST(DiagramError, EveryOwnCodeHasADistinctSentenceButTwentyFiveAndThirty) {
    for (unsigned int a = 0; a <= 32; ++a) {
        EXPECT_NE(DiagramErrorText(a), DiagramErrorText(33)) << a;
        for (unsigned int b = a + 1; b <= 32; ++b) {
            if (a == 25 && b == 30) {
                EXPECT_EQ(DiagramErrorText(a), DiagramErrorText(b));
            } else {
                EXPECT_NE(DiagramErrorText(a), DiagramErrorText(b)) << a << " " << b;
            }
        }
    }
}

}  // namespace
