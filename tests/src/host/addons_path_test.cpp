// Putting Visio's add-ons path right: what each pass writes, and when Visio must restart.

#include "src/host/addons_path.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    const char16_t* path;
    const char16_t* base;
    bool reset;
    bool write;
    const char16_t* written;  // when write is set
    bool restart;
};

const Case kCases[] = {
    {"development entry removed, product entry added", u"C:\\Prog\\Debug;D:\\Other", u"C:\\Prog\\",
     false, true, u"d:\\other;c:\\prog\\bin;", true},
    {"product entry present in another case", u"D:\\X;C:\\PROG\\BIN;", u"C:\\Prog\\", false, false,
     nullptr, false},
    {"product entry present, lower case", u"c:\\prog\\bin;", u"C:\\Prog\\", false, false, nullptr,
     false},
    {"empty path", u"", u"C:\\Prog\\", false, true, u"c:\\prog\\bin;", false},
    {"path ending in ;", u"D:\\Other;", u"C:\\Prog\\", false, true, u"d:\\other;c:\\prog\\bin;",
     false},
    {"product folder last without ;", u"D:\\Other;C:\\Prog\\bin", u"C:\\Prog\\", false, true,
     u"d:\\other;c:\\prog\\bin;c:\\prog\\bin;", false},
    {"development entry in another case stays", u"c:\\prog\\debug;", u"C:\\Prog\\", false, true,
     u"c:\\prog\\debug;c:\\prog\\bin;", false},
    {"only the first development entry goes", u"C:\\Prog\\Debug;C:\\Prog\\Debug;C:\\Prog\\bin;",
     u"C:\\Prog\\", false, true, u"c:\\prog\\debug;c:\\prog\\bin;", true},
    {"development entry removed, product entry there", u"C:\\Prog\\bin;C:\\Prog\\Debug;",
     u"C:\\Prog\\", false, true, u"c:\\prog\\bin;", true},
    {"development folder without ; stays", u"C:\\Prog\\Debug", u"C:\\Prog\\", false, true,
     u"c:\\prog\\debug;c:\\prog\\bin;", false},
    {"letters beyond A to Z keep their case", u"D:\\\u00c4RGER\\\u0414", u"C:\\\u00c4\\", false,
     true, u"d:\\\u00c4rger\\\u0414;c:\\\u00c4\\bin;", false},
    {"reset with the product entry present", u"C:\\Prog\\bin;", u"C:\\Prog\\", true, true, u"",
     true},
    {"reset of an empty path", u"", u"C:\\Prog\\", true, true, u"", true},
    {"reset with the development entry", u"C:\\Prog\\Debug;", u"C:\\Prog\\", true, true, u"", true},
};

TEST(AddonsPath, EachPassWritesWhatChangedAndRestartsWhenCleaned) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const AddonsPathUpdate update = UpdateAddonsPath(c.path, c.base, c.reset);
        EXPECT_EQ(c.write, update.write);
        if (c.write) {
            EXPECT_EQ(CString(c.written), update.path);
        }
        EXPECT_EQ(c.restart, update.restartNeeded);
    }
}

// After a reset and the restart it asks for, the next pass (reset cleared) appends the product
// entry to the emptied path without asking for another restart.
TEST(AddonsPath, APassAfterAResetAppendsWithoutRestart) {
    const AddonsPathUpdate first = UpdateAddonsPath(u"C:\\Prog\\bin;D:\\X", u"C:\\Prog\\", true);
    ASSERT_TRUE(first.write && first.restartNeeded);
    const AddonsPathUpdate second = UpdateAddonsPath(first.path, u"C:\\Prog\\", false);
    EXPECT_TRUE(second.write);
    EXPECT_FALSE(second.restartNeeded);
    EXPECT_EQ(CString(u"c:\\prog\\bin;"), second.path);
    const AddonsPathUpdate third = UpdateAddonsPath(second.path, u"C:\\Prog\\", false);
    EXPECT_FALSE(third.write);
    EXPECT_FALSE(third.restartNeeded);
}

}  // namespace
