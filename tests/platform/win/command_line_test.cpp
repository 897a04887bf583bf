// Splitting a Windows command line into its program and arguments.

#include "platform/win/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/afx/cstring.h"
#include "tests/platform/win/command_line_cases.h"

namespace {

std::string Show(const std::vector<std::u16string>& args) {
    std::string out;
    for (const std::u16string& a : args) {
        out += "[" + CString(a.c_str()).ToUtf8() + "]";
    }
    return out;
}

TEST(SplitCommandLine, ProgramAndArgumentsByTheWindowsRules) {
    const struct {
        const char16_t* line;
        std::vector<std::u16string> args;
    } cases[] = {
        // The program: quoted, it runs to the next quote whatever stands between.
        {uR"("C:\Program Files\Microsoft Office\root\Office16\VISIO.EXE" /Automation)",
         {uR"(C:\Program Files\Microsoft Office\root\Office16\VISIO.EXE)", u"/Automation"}},
        {uR"("C:\dir with \"quote" x)", {uR"(C:\dir with \)", u"quote x"}},
        {uR"("C:\a b\" /x)", {uR"(C:\a b\)", u"/x"}},
        {uR"("unclosed program name)", {u"unclosed program name"}},
        {uR"("a b"c d)", {u"a b", u"c", u"d"}},
        // Unquoted, to the first blank or tab; quotes and backslashes are kept.
        {uR"(C:\x\prog.exe arg)", {uR"(C:\x\prog.exe)", u"arg"}},
        {uR"(pro"g ram" x)", {u"pro\"g", u"ram x"}},
        {u"prog\targ", {u"prog", u"arg"}},
        {u" leading blank", {u"", u"leading", u"blank"}},
        // Separators: any run of blanks and tabs; nothing after trailing blanks.
        {u"p  a \t b   ", {u"p", u"a", u"b"}},
        {u"p", {u"p"}},
        {u"\"\"", {u""}},
        // Quoted parts keep blanks and may sit inside an argument.
        {uR"(p "a b" c"d e"f)", {u"p", u"a b", u"cd ef"}},
        {uR"(p "" x)", {u"p", u"", u"x"}},
        {uR"(p "open to the end)", {u"p", u"open to the end"}},
        // Backslashes: literal unless before a quote.
        {uR"(p C:\dir\ a\\b)", {u"p", uR"(C:\dir\)", uR"(a\\b)"}},
        {uR"(p a\"b)", {u"p", u"a\"b"}},          // 1: a literal quote
        {uR"(p a\\"b c")", {u"p", uR"(a\b c)"}},  // 2: one backslash, the quote opens
        {uR"(p a\\\"b)", {u"p", uR"(a\"b)"}},     // 3: one backslash and a literal quote
        {uR"(p a\\\\"b c")", {u"p", uR"(a\\b c)"}},
        {uR"(p "C:\dir\\" next)", {u"p", uR"(C:\dir\)", u"next"}},
        {uR"(p "trailing\\)", {u"p", uR"(trailing\\)"}},
        // Two quotes inside a quoted part: one literal quote, and the quoted part ends.
        {uR"(p "a""b c")", {u"p", u"a\"b", u"c"}},
        {uR"(p "a"""b c)", {u"p", u"a\"b c"}},
        {uR"(p """)", {u"p", u"\""}},
        // Other characters pass untouched.
        {u"p a;b\nc", {u"p", u"a;b\nc"}},
        {u"p \u00e9\u6c34", {u"p", u"\u00e9\u6c34"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::u16string> got = SplitCommandLine(c.line);
        EXPECT_EQ(Show(c.args), Show(got)) << CString(c.line).ToUtf8();
    }
    EXPECT_TRUE(SplitCommandLine(u"").empty());
}

TEST(QuoteCommandLineArgument, WritesEachArgumentSoThatItSplitsBackWhole) {
    for (const auto& c : command_line_cases::QuotedArguments()) {
        const std::string what = CString(c.argument.c_str()).ToUtf8();
        const std::u16string written = QuoteCommandLineArgument(c.argument);
        EXPECT_EQ(CString(c.written.c_str()).ToUtf8(), CString(written.c_str()).ToUtf8()) << what;
        // Alone, and between others whose quotes and backslashes must not run into it.
        for (const std::u16string& line :
             {u"p " + written, u"p \\\" " + written + u" \"x\\\\\"", u"p a\\ " + written + u" b"}) {
            const std::vector<std::u16string> args = SplitCommandLine(line);
            ASSERT_GE(args.size(), 2u) << what;
            EXPECT_EQ(what, CString(args[args.size() == 2 ? 1 : 2].c_str()).ToUtf8())
                << CString(line.c_str()).ToUtf8();
        }
    }
}

TEST(MakeCommandLine, TheProgramAndItsArgumentsComeBackAsTheyWere) {
    for (const auto& args : command_line_cases::ArgumentLists()) {
        std::u16string line;
        ASSERT_TRUE(MakeCommandLine(args, line)) << Show(args);
        EXPECT_EQ(Show(args), Show(SplitCommandLine(line))) << CString(line.c_str()).ToUtf8();
    }
    // What no command line can carry is refused, and the line is left alone.
    std::u16string line = u"untouched";
    EXPECT_FALSE(MakeCommandLine({}, line));
    EXPECT_FALSE(MakeCommandLine({u"C:\a\"b.exe"}, line));
    EXPECT_FALSE(MakeCommandLine({u"p", std::u16string(u"a\0b", 3)}, line));
    EXPECT_FALSE(MakeCommandLine({std::u16string(u"p\0", 2)}, line));
    EXPECT_EQ(u"untouched", line);
}

TEST(CommandLineToArgvW, OneBlockOfTextsAndThePathOfTheProgramForNothing) {
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(u"\"C:\\a b\\x.exe\" -Embedding \"q\\\"\"", &n);
    ASSERT_NE(nullptr, argv);
    ASSERT_EQ(3, n);
    EXPECT_EQ(std::u16string(u"C:\\a b\\x.exe"), argv[0]);
    EXPECT_EQ(std::u16string(u"-Embedding"), argv[1]);
    EXPECT_EQ(std::u16string(u"q\""), argv[2]);
    EXPECT_EQ(nullptr, argv[3]);
    EXPECT_EQ(nullptr, LocalFree(argv));

    argv = CommandLineToArgvW(u"", &n);
    ASSERT_NE(nullptr, argv);
    ASSERT_EQ(1, n);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/exe"),
              std::filesystem::path(CString(argv[0]).ToUtf8()));
    LocalFree(argv);

    EXPECT_EQ(nullptr, CommandLineToArgvW(nullptr, &n));
    EXPECT_EQ(nullptr, CommandLineToArgvW(u"x", nullptr));
}

}  // namespace
