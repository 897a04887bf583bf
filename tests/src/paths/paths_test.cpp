#include "src/paths/paths.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/afx/app.h"

namespace {

TEST(HostAccessors, AreEmptyWithoutAnApplicationObject) {
    ASSERT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ(CString(), GetHomeDir());
    EXPECT_EQ(CString(), GetProjectFile());
    EXPECT_EQ(CString(), GetDatabaseDir());
    EXPECT_EQ(CString(), GetLanguageDir());
}

TEST(HostAccessors, ReadTheHostsCurrentValues) {
    CDaderudApp app;
    app.m_strHomeDir = u"C:\\Prog\\";
    app.m_strProjectFile = u"C:\\Projects\\plant.prj";
    EXPECT_EQ(CString(u"C:\\Prog\\"), GetHomeDir());
    EXPECT_EQ(CString(u"C:\\Projects\\plant.prj"), GetProjectFile());
    app.m_strProjectFile = u"D:\\other.prj";
    EXPECT_EQ(CString(u"D:\\other.prj"), GetProjectFile());
}

TEST(HostAccessors, IgnoreAnApplicationOfAnotherClass) {
    CWinApp other;
    EXPECT_EQ(&other, AfxGetApp());
    EXPECT_EQ(CString(), GetHomeDir());
}

struct DerivedCase {
    const char16_t* home;
    CString (*fn)();
    const char16_t* expected;
};

TEST(DerivedPaths, AppendTheirSuffixDirectly) {
    const DerivedCase cases[] = {
        {u"C:\\Prog\\", GetDatabaseDir, u"C:\\Prog\\database\\"},
        {u"C:\\Prog\\", GetExcelTemplateDir, u"C:\\Prog\\templates\\excel\\"},
        {u"C:\\Prog\\", GetInstructionTemplateDir,
         u"C:\\Prog\\templates\\operating instructions\\"},
        {u"C:\\Prog\\", GetRecipesDatabase, u"C:\\Prog\\database\\RURededev.mdb"},
        {u"C:\\Prog\\", GetLanguageDir, u"C:\\Prog\\language"},
        {u"C:\\Prog", GetDatabaseDir, u"C:\\Progdatabase\\"},
        {u"", GetDatabaseDir, u""},
        {u"", GetExcelTemplateDir, u""},
        {u"", GetInstructionTemplateDir, u""},
        {u"", GetRecipesDatabase, u""},
        {u"", GetLanguageDir, u""},
    };
    for (const auto& c : cases) {
        CDaderudApp app;
        app.m_strHomeDir = c.home;
        EXPECT_EQ(CString(c.expected), c.fn()) << CString(c.home).ToUtf8();
    }
}

TEST(FormatNumber, GivesTheShortestText) {
    const struct {
        double value;
        const char16_t* expected;
    } cases[] = {
        {3.0, u"3"},
        {-2.0, u"-2"},
        {0.0, u"0"},
        {2.5, u"2.5"},
        {0.1, u"0.1"},
        {-0.75, u"-0.75"},
        {0.0000001, u"0."},
        {3000000000.0, u"3000000000."},
        {2147483647.0, u"2147483647"},
        {-2147483648.0, u"-2147483648"},
        {1e35, u"99999999999999996863366107917975552.00"},
        // Longer than the old 20-character buffer: rendered whole, never cut.
        {123456789012345.5, u"123456789012345.5"},
        {-123456789012.25, u"-123456789012.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.expected), FormatNumber(c.value)) << c.value;
    }
}

TEST(FormatFixed, FillsOrCutsToTheWidth) {
    const struct {
        double value;
        short width;
        const char16_t* expected;
    } cases[] = {
        {2.5, 4, u"2.50"},
        {2.5, 12, u"2.5000000000"},
        {123.456, 5, u"123.4"},
        {7.0, 0, u""},
        {-1.0, 3, u"-1."},
        {7.0, -3, u""},
        {1e15, 19, u"1000000000000000.00"},
        {2.5, 25, u"2.50000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.expected), FormatFixed(c.value, c.width)) << c.value << "/" << c.width;
    }
}

TEST(FormatInt, UsesDecimal) {
    EXPECT_EQ(CString(u"-1"), FormatInt(-1));
    EXPECT_EQ(CString(u"0"), FormatInt(0));
    EXPECT_EQ(CString(u"-2147483648"), FormatInt(-2147483647 - 1));
}

}  // namespace
