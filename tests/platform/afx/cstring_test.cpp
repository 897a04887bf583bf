#include "platform/afx/cstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/afx/exceptions.h"

namespace {

TEST(CStringFormat, FollowsPrintfForEachConversion) {
    struct Case {
        const char16_t* expected;
        CString actual;
    };
    auto f = [](const char16_t* fmt, auto... args) {
        CString s;
        s.Format(fmt, args...);
        return s;
    };
    const Case cases[] = {
        {u"42", f(u"%d", 42)},
        {u"-1", f(u"%d", -1L)},
        {u"0.250000", f(u"%f", 0.25)},
        {u"0.90", f(u"%.2f", 0.9)},
        {u"99999999999999996863366107917975552.00", f(u"%0.2f", 1e35)},
        {u"_3", f(u"_%d", 3)},
        {u"4294967295", f(u"%u", -1)},
        {u"ff", f(u"%x", 255)},
        {u"  ab|", f(u"%4s|", CString(u"ab"))},
        {u"ab  |", f(u"%-4s|", CString(u"ab"))},
        {u"a", f(u"%.1s", CString(u"abc"))},
        {u"007", f(u"%03d", 7)},
        {u"100%", f(u"%d%%", 100)},
        {u"x=\u00e9", f(u"x=%s", u"\u00e9")},
        {u"Software\\V\\38.0\\D", f(u"Software\\V\\%s\\D", CString(u"38.0"))},
        {u"   5", f(u"%*d", 4, 5)},
        {u"-1", f(u"%hd", 65535)},
        {u"3000000000", f(u"%d", 3000000000LL)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.expected), c.actual);
    }
}

TEST(CStringFormat, RejectsMismatchedOrMissingArguments) {
    CString s;
    EXPECT_THROW(s.Format(u"%d", CString(u"x")), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%s", 5), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%f", 5), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%d %d", 5), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%n", 5), CInvalidArgException);
    EXPECT_THROW(s.Format(u"abc %"), CInvalidArgException);
}

TEST(CStringAccess, OutOfRangeRaisesInvalidArg) {
    CString s(u"abc");
    EXPECT_EQ(u'c', s.GetAt(2));
    EXPECT_THROW(s.GetAt(3), CInvalidArgException);
    EXPECT_THROW(s.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(s.SetAt(3, u'x'), CInvalidArgException);
    EXPECT_THROW(CString()[0], CInvalidArgException);
}

TEST(CStringExtract, ClampsCountsAndPositions) {
    const CString s(u"plant.db");
    EXPECT_EQ(CString(u"plant"), s.Left(s.Find(u'.')));
    EXPECT_EQ(CString(u"plant.db"), s.Left(100));
    EXPECT_EQ(CString(), s.Left(-1));
    EXPECT_EQ(CString(u"db"), s.Right(2));
    EXPECT_EQ(CString(u"plant.db"), s.Right(50));
    EXPECT_EQ(CString(u"ant"), s.Mid(2, 3));
    EXPECT_EQ(CString(u".db"), s.Mid(5));
    EXPECT_EQ(CString(), s.Mid(20));
    EXPECT_EQ(CString(u"pl"), s.Mid(-3, 2));
}

TEST(CStringSearch, FindsFromStartAndFromEnd) {
    const CString s(u"a.b.c");
    EXPECT_EQ(1, s.Find(u'.'));
    EXPECT_EQ(3, s.Find(u'.', 2));
    EXPECT_EQ(-1, s.Find(u'.', 9));
    EXPECT_EQ(3, s.ReverseFind(u'.'));
    EXPECT_EQ(2, s.Find(CString(u"b.c")));
    EXPECT_EQ(-1, s.Find(CString(u"x")));
    EXPECT_EQ(1, s.FindOneOf(u"c."));
}

TEST(CStringEdit, TrimReplaceDeleteInsert) {
    CString s(u" \t\"C:\\Prog\\VISIO.EXE\" \n");
    s.Trim();
    EXPECT_EQ(CString(u"\"C:\\Prog\\VISIO.EXE\""), s);
    CString t(u"C:\\Prog\\Debug;D:\\Other");
    EXPECT_EQ(1, t.Replace(CString(u"Debug;"), CString()));
    EXPECT_EQ(CString(u"C:\\Prog\\D:\\Other"), t);
    t.MakeLower();
    EXPECT_EQ(CString(u"c:\\prog\\d:\\other"), t);
    CString u(u"abcdef");
    EXPECT_EQ(4, u.Delete(1, 2));
    EXPECT_EQ(CString(u"adef"), u);
    u.Insert(1, CString(u"XY"));
    EXPECT_EQ(CString(u"aXYdef"), u);
    CString w(u"\u00c9A");
    w.MakeLower();
    EXPECT_EQ(CString(u"\u00c9a"), w) << "only ASCII letters change case";
}

TEST(CStringCompare, IsOrdinalOverCodeUnits) {
    EXPECT_LT(CString(u"M_x").Compare(CString(u"m_x")), 0);
    EXPECT_GT(CString(u"m_y").Compare(CString(u"m_x")), 0);
    EXPECT_EQ(0, CString(u"ab").Compare(u"ab"));
    EXPECT_LT(CString(u"ab").Compare(CString(u"abc")), 0);
    EXPECT_EQ(0, CString(u"VISIO").CompareNoCase(CString(u"visio")));
}

TEST(CStringUtf8, RoundTripsAndReplacesInvalidSequences) {
    const CString s(u"Gr\u00fc\u00dfe \u6c34 \U0001F600");
    EXPECT_EQ(s, CString::FromUtf8(s.ToUtf8()));
    EXPECT_EQ(CString(u"a\uFFFDb"), CString::FromUtf8("a\xC3"
                                                      "b"));
    EXPECT_EQ(CString(u"\uFFFD"), CString::FromUtf8("\xED\xA0\x80").Left(1));
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_EQ("\xEF\xBF\xBDx", CString(lone).ToUtf8());
}

TEST(CStringConcat, JoinsWithTextsOnEitherSide) {
    const CString folder(u"C:\\Prog\\");
    EXPECT_EQ(CString(u"C:\\Prog\\bin;"), folder + u"bin;");
    EXPECT_EQ(CString(u"x:C:\\Prog\\"), u"x:" + folder);
    EXPECT_EQ(CString(u"C:\\Prog\\\\"), folder + u'\\');
}

TEST(CExceptionMessage, CopiesIntoABoundedBuffer) {
    const CInvalidArgException e(u"abcdef");
    char16_t buf[4];
    EXPECT_EQ(TRUE, e.GetErrorMessage(buf, 4));
    EXPECT_EQ(CString(u"abc"), CString(buf));
}

}  // namespace

namespace {

// Format against the C library itself over many combinations of flags, width and precision.
TEST(CStringFormat, MatchesTheCLibraryForNumbers) {
    const char* flagSets[] = {"", "-", "+", " ", "#", "0", "-+", "0+", "#0"};
    const int widths[] = {-1, 0, 1, 5, 12, 25};
    const int precisions[] = {-1, 0, 1, 2, 6, 10};
    const double doubles[] = {0.0,  -0.0,     0.25, -1.5, 0.9, 12.0, 1e35, 123456789012.345,
                              1e-7, -2.5e-300};
    const long long ints[] = {0, 1, -1, 42, -2147483647LL - 1, 2147483647, 3000000000LL};
    auto narrow = [](const CString& s) { return s.ToUtf8(); };
    for (const char* flags : flagSets) {
        for (int width : widths) {
            for (int precision : precisions) {
                std::string spec = std::string("%") + flags;
                if (width >= 0) {
                    spec += std::to_string(width);
                }
                if (precision >= 0) {
                    spec += "." + std::to_string(precision);
                }
                for (char conv : {'f', 'e', 'g'}) {
                    const std::string fmt = spec + conv;
                    const CString wide = CString::FromUtf8(fmt);
                    for (double d : doubles) {
                        char expected[512];
                        std::snprintf(expected, sizeof expected, fmt.c_str(), d);
                        CString actual;
                        actual.Format(wide.GetString(), d);
                        ASSERT_EQ(std::string(expected), narrow(actual)) << fmt << " " << d;
                    }
                }
                for (char conv : {'d', 'x'}) {
                    const std::string fmt = spec + "ll" + conv;
                    const CString wide = CString::FromUtf8(spec + conv);
                    for (long long v : ints) {
                        if (conv == 'x' && v < 0) {
                            continue;  // printed as the unsigned value of the argument's width
                        }
                        char expected[512];
                        std::snprintf(expected, sizeof expected, fmt.c_str(), v);
                        CString actual;
                        actual.Format(wide.GetString(), v);
                        ASSERT_EQ(std::string(expected), narrow(actual)) << fmt << " " << v;
                    }
                }
            }
        }
    }
}

}  // namespace
