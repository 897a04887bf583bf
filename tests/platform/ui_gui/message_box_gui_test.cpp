// Message boxes as real windows: the buttons each type asks for, in order, the one that
// MB_DEFBUTTONn gives the focus (and Enter presses), what Escape and the close box answer, the
// buttons' marked letters, and the transcript of every box shown, as the console writes it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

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
        EXPECT_TRUE(box.FocusShows());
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

// A button's marked letter presses it, alone or with Alt; every box shown is written out with
// the answer the user gave, whichever key gave it.
TEST(MessageBoxKeys, MarkedLettersAnswerAndEveryBoxIsWrittenOut) {
    daderud_test::GuiUser user;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    ASSERT_NE(nullptr, out);
    user.Ui().SetTranscript(out.get());
    for (const char* key : {"y", "n"}) {
        user.ExpectMessage([key](GuiMessageDriver& box) {
            box.Press(key, key[0] == 'n' ? daderud_test::kAlt : daderud_test::kNoModifier);
            return 0;
        });
    }
    user.ExpectMessage([](GuiMessageDriver& box) {
        box.Press("Escape");
        return 0;
    });
    const int restart = AfxMessageBox(u"Restart Visio now?", MB_YESNO | MB_DEFBUTTON2);
    const int again = AfxMessageBox(u"Restart again?", MB_YESNOCANCEL);
    const int notice = AfxMessageBox(u"Couldn't find Visio window", MB_OK);
    user.Ui().SetTranscript(stderr);
    EXPECT_EQ(IDYES, restart);
    EXPECT_EQ(IDNO, again);
    EXPECT_EQ(IDOK, notice);
    std::string text(512, '\0');
    std::rewind(out.get());
    text.resize(std::fread(text.data(), 1, text.size(), out.get()));
    EXPECT_EQ(
        "\n--- Daderud ---\nRestart Visio now?\n[Yes/No] Yes\n"
        "\n--- Daderud ---\nRestart again?\n[Yes/No/Cancel] No\n"
        "\n--- Daderud ---\nCouldn't find Visio window\n[OK]\n",
        text);
}

}  // namespace
