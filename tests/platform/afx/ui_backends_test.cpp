#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/headless_ui.h"
#include "platform/ui/message_box.h"

namespace {

// A headless user whose failures are collected instead of failing the test, so that the
// reporting itself can be checked.
struct RecordingUi {
    std::vector<std::string> problems;
    HeadlessUi ui{[this](const CString& p) { problems.push_back(p.ToUtf8()); }};
};

TEST(HeadlessUi, AnswersFromItsQueueAndRecordsEveryBox) {
    RecordingUi r;
    ScopedUiOverride use(r.ui);
    r.ui.ExpectMessage(u"Restart?", IDYES);
    r.ui.ExpectMessage(IDOK);
    EXPECT_EQ(IDYES, AfxMessageBox(u"Restart?", MB_YESNO));
    EXPECT_EQ(IDOK, AfxMessageBox(u"Done", MB_OK));
    ASSERT_EQ(2u, r.ui.Boxes().size());
    EXPECT_EQ(CString(u"Restart?"), r.ui.Boxes()[0].text);
    EXPECT_EQ(MB_YESNO, r.ui.Boxes()[0].type);
    EXPECT_EQ(CString(u"Daderud"), r.ui.Boxes()[1].caption);
    r.ui.Verify();
    EXPECT_TRUE(r.problems.empty());
}

TEST(HeadlessUi, ReportsUnexpectedWrongAndUnmetBoxes) {
    RecordingUi r;
    ScopedUiOverride use(r.ui);
    EXPECT_EQ(IDNO, AfxMessageBox(u"Surprise?", MB_YESNO))
        << "an unexpected question changes nothing";
    ASSERT_EQ(1u, r.problems.size());
    EXPECT_NE(std::string::npos, r.problems[0].find("Surprise?"));

    r.ui.ExpectMessage(u"Expected text", IDOK);
    AfxMessageBox(u"Other text");
    ASSERT_EQ(2u, r.problems.size());
    EXPECT_NE(std::string::npos, r.problems[1].find("Other text"));

    r.ui.ExpectMessage(u"Never shown", IDOK);
    r.ui.Verify();
    ASSERT_EQ(3u, r.problems.size());
    EXPECT_NE(std::string::npos, r.problems[2].find("Never shown"));
}

TEST(ScopedUiOverride, Nests) {
    RecordingUi outer;
    RecordingUi inner;
    ScopedUiOverride a(outer.ui);
    {
        ScopedUiOverride b(inner.ui);
        inner.ui.ExpectMessage(IDOK);
        AfxMessageBox(u"inner");
    }
    outer.ui.ExpectMessage(IDOK);
    AfxMessageBox(u"outer");
    EXPECT_EQ(1u, inner.ui.Boxes().size());
    EXPECT_EQ(1u, outer.ui.Boxes().size());
}

// The console backend over temporary streams.
struct Console {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    explicit Console(const std::string& typed) {
        std::fputs(typed.c_str(), in);
        std::rewind(in);
    }
    ~Console() {
        std::fclose(in);
        std::fclose(out);
    }
    std::string Printed() {
        std::rewind(out);
        std::string s;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            s += static_cast<char>(c);
        }
        return s;
    }
};

TEST(ConsoleUi, ReadsAnswersFromTheTerminal) {
    Console c("maybe\ny\n");
    ConsoleUi ui(c.in, c.out, true);
    EXPECT_EQ(IDYES, ui.MessageBox(u"Restart visio now?", u"Daderud", MB_YESNO));
    const std::string printed = c.Printed();
    EXPECT_NE(std::string::npos, printed.find("Restart visio now?"));
    EXPECT_NE(std::string::npos, printed.find("[Yes/No]"));
}

TEST(ConsoleUi, WithoutATerminalUsesQueuedAnswersThenTheSettingThenTheSafeChoice) {
    Console c("");
    ConsoleUi ui(c.in, c.out, false);
    EXPECT_EQ(IDOK, ui.MessageBox(u"Notice", u"Daderud", MB_OK));
    ui.QueueAnswer(IDYES);
    EXPECT_EQ(IDYES, ui.MessageBox(u"Q1", u"Daderud", MB_YESNO));
    {
        ScopedSetting answer("DADERUD_ANSWER", "yes");
        EXPECT_EQ(IDYES, ui.MessageBox(u"Q2", u"Daderud", MB_YESNO));
    }
    {
        ScopedSetting answer("DADERUD_ANSWER", std::nullopt);
        EXPECT_EQ(IDNO, ui.MessageBox(u"Q3", u"Daderud", MB_YESNO));
    }
    {
        ScopedSetting answer("DADERUD_ANSWER", "ok");  // not a Yes/No answer
        EXPECT_EQ(IDNO, ui.MessageBox(u"Q4", u"Daderud", MB_YESNO));
    }
}

TEST(ConsoleUi, EndOfInputAnswersTheSafeChoice) {
    Console c("");
    ConsoleUi ui(c.in, c.out, true);
    EXPECT_EQ(IDNO, ui.MessageBox(u"Q", u"Daderud", MB_YESNO));
}

TEST(ConsoleUi, ParsesAnswerWords) {
    EXPECT_EQ(IDYES, ParseAnswerWord(" YES "));
    EXPECT_EQ(IDNO, ParseAnswerWord("n"));
    EXPECT_EQ(IDCANCEL, ParseAnswerWord("Cancel"));
    EXPECT_EQ(IDOK, ParseAnswerWord("ok"));
    EXPECT_EQ(0, ParseAnswerWord("perhaps"));
}

}  // namespace
