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
    // A written path takes effect only when Visio starts again.
    {"empty path", u"", u"C:\\Prog\\", false, true, u"c:\\prog\\bin;", true},
    {"path ending in ;", u"D:\\Other;", u"C:\\Prog\\", false, true, u"d:\\other;c:\\prog\\bin;",
     true},
    {"product folder last without ;", u"D:\\Other;C:\\Prog\\bin", u"C:\\Prog\\", false, true,
     u"d:\\other;c:\\prog\\bin;c:\\prog\\bin;", true},
    {"development entry in another case", u"c:\\prog\\DEBUG;d:\\x;", u"C:\\Prog\\", false, true,
     u"d:\\x;c:\\prog\\bin;", true},
    {"every development entry goes",
     u"C:\\Prog\\Debug;c:\\prog\\debug;D:\\X;C:\\Prog\\Debug;C:\\Prog\\bin;", u"C:\\Prog\\", false,
     true, u"d:\\x;c:\\prog\\bin;", true},
    {"development entry removed, product entry there", u"C:\\Prog\\bin;C:\\Prog\\Debug;",
     u"C:\\Prog\\", false, true, u"c:\\prog\\bin;", true},
    {"development folder last without ;", u"D:\\X;C:\\Prog\\Debug", u"C:\\Prog\\", false, true,
     u"d:\\x;c:\\prog\\bin;", true},
    {"only whole entries are the development folder",
     u"C:\\Prog\\Debug2;C:\\Prog\\Debug\\x;XC:\\Prog\\Debug;C:\\Prog\\bin;", u"C:\\Prog\\", false,
     false, nullptr, false},
    {"empty entries stay", u";;C:\\Prog\\Debug;;D:\\X", u"C:\\Prog\\", false, true,
     u";;;d:\\x;c:\\prog\\bin;", true},
    {"letters beyond A to Z keep their case", u"D:\\\u00c4RGER\\\u0414", u"C:\\\u00c4\\", false,
     true, u"d:\\\u00c4rger\\\u0414;c:\\\u00c4\\bin;", true},
    // A reset leaves the product entry alone, so that the one restart it asks for lists the
    // add-on.
    {"reset with the product entry present", u"C:\\Prog\\bin;D:\\X", u"C:\\Prog\\", true, true,
     u"c:\\prog\\bin;", true},
    {"reset of an empty path", u"", u"C:\\Prog\\", true, true, u"c:\\prog\\bin;", true},
    {"reset with the development entry", u"C:\\Prog\\Debug;", u"C:\\Prog\\", true, true,
     u"c:\\prog\\bin;", true},
};

TEST(AddonsPath, EachPassWritesWhatChangedAndRestartsWhenWritten) {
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

// After a reset and the restart it asks for, the next pass (reset cleared) finds the product
// entry in place: nothing more is written and no second restart is asked for.
TEST(AddonsPath, OneRestartAfterAResetSuffices) {
    const AddonsPathUpdate first = UpdateAddonsPath(u"C:\\Prog\\Debug;D:\\X", u"C:\\Prog\\", true);
    ASSERT_TRUE(first.write && first.restartNeeded);
    const AddonsPathUpdate second = UpdateAddonsPath(first.path, u"C:\\Prog\\", false);
    EXPECT_FALSE(second.write);
    EXPECT_FALSE(second.restartNeeded);
}

}  // namespace
