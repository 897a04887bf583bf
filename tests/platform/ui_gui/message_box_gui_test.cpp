// Message boxes as real windows: the buttons each type asks for, in order, the one that
// MB_DEFBUTTONn gives the focus (and Enter presses), and what Escape and the close box answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "tests/support_gui/gui_user.h"

namespace {

using daderud_test::GuiMessageDriver;
using ::testing::ElementsAreArray;

struct BoxCase {
    const char* name;
    UINT type;
    std::vector<CString> buttons;
    const char16_t* focused;
    int enter;
    // What Escape answers; 0 when it does nothing (and there is no close box).
    int escape;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageBoxGui : public ::testing::TestWithParam<BoxCase> {
protected:
    daderud_test::GuiUser user;
};

TEST_P(MessageBoxGui, ButtonsDefaultAndEscape) {
    const BoxCase& c = GetParam();
    user.ExpectMessage([&c](GuiMessageDriver& box) {
        EXPECT_EQ(box.Caption(), CString(kMessageBoxCaption));
        EXPECT_EQ(box.Text(), CString(u"Save the layout?"));
        EXPECT_THAT(box.Buttons(), ElementsAreArray(c.buttons));
        EXPECT_EQ(box.FocusedButton(), CString(c.focused));
        EXPECT_EQ(box.HasCloseBox(), c.escape != 0);
        box.Press("Return");
        return 0;
    });
    EXPECT_EQ(AfxMessageBox(u"Save the layout?", c.type | MB_ICONQUESTION), c.enter);

    user.ExpectMessage([](GuiMessageDriver& box) {
        box.Press("Escape");
        if (box.IsOpen()) {
            box.PressCloseBox();
        }
        // A box that Escape and the close box cannot close is answered by a button.
        return box.IsOpen() ? IDNO : 0;
    });
    EXPECT_EQ(AfxMessageBox(u"Save the layout?", c.type), c.escape != 0 ? c.escape : IDNO);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxGui,
    ::testing::Values(
        BoxCase{"Ok", MB_OK, {u"OK"}, u"OK", IDOK, IDOK},
        BoxCase{"OkCancel", MB_OKCANCEL, {u"OK", u"Cancel"}, u"OK", IDOK, IDCANCEL},
        BoxCase{"OkCancelSecond",
                MB_OKCANCEL | MB_DEFBUTTON2,
                {u"OK", u"Cancel"},
                u"Cancel",
                IDCANCEL,
                IDCANCEL},
        BoxCase{"YesNo", MB_YESNO, {u"&Yes", u"&No"}, u"&Yes", IDYES, 0},
        BoxCase{"YesNoSecond", MB_YESNO | MB_DEFBUTTON2, {u"&Yes", u"&No"}, u"&No", IDNO, 0},
        BoxCase{"YesNoCancelThird",
                MB_YESNOCANCEL | MB_DEFBUTTON3,
                {u"&Yes", u"&No", u"Cancel"},
                u"Cancel",
                IDCANCEL,
                IDCANCEL},
        BoxCase{"YesNoCancelSecond",
                MB_YESNOCANCEL | MB_DEFBUTTON2,
                {u"&Yes", u"&No", u"Cancel"},
                u"&No",
                IDNO,
                IDCANCEL}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
