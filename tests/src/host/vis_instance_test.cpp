#include "src/host/vis_instance.h"

#include <gtest/gtest.h>

class VisInstanceTestAccess {
public:
    static CString LayoutDBName(const CString& file, const CString& folder) {
        return VisInstance::GetLayoutDBName(file, folder);
    }
    static const CString& ProjectPath(const VisInstance& v) { return v.m_projectPath; }
    static void SetProjectPath(VisInstance& v, const CString& p) { v.m_projectPath = p; }
};

namespace {

TEST(VisInstance, StartsWithEmptyMembers) {
    VisInstance v;
    EXPECT_EQ(CString(), v.GetLayoutDBTemplate());
    EXPECT_EQ(CString(), VisInstanceTestAccess::ProjectPath(v));
}

TEST(VisInstance, CopiesAreIndependent) {
    VisInstance a;
    a.SetLayoutDBTemplate(u"C:\\Prog\\template.VDB");
    VisInstanceTestAccess::SetProjectPath(a, u"C:\\P\\");
    VisInstance b(a);
    EXPECT_EQ(CString(u"C:\\Prog\\template.VDB"), b.GetLayoutDBTemplate());
    EXPECT_EQ(CString(u"C:\\P\\"), VisInstanceTestAccess::ProjectPath(b));
    a.SetLayoutDBTemplate(u"other");
    EXPECT_EQ(CString(u"C:\\Prog\\template.VDB"), b.GetLayoutDBTemplate());

    VisInstance c;
    VisInstance& same = (c = b);
    EXPECT_EQ(&c, &same);
    EXPECT_EQ(CString(u"C:\\P\\"), VisInstanceTestAccess::ProjectPath(c));
    c = c;  // self-assignment keeps the members
    EXPECT_EQ(CString(u"C:\\Prog\\template.VDB"), c.GetLayoutDBTemplate());
}

TEST(VisInstance, LayoutDatabaseNameKeepsTheFileNameUpToItsFirstDot) {
    const struct {
        const char16_t* file;
        const char16_t* folder;
        const char16_t* expected;
    } cases[] = {
        {u"plant.db", u"C:\\Projects\\", u"C:\\Projects\\plant.VDB"},
        {u"a.b.c", u"C:\\Projects\\", u"C:\\Projects\\a.VDB"},
        {u"plant", u"C:\\Projects\\", u""},
        {u"plant.db", u"C:\\Projects", u"C:\\Projectsplant.VDB"},
        {u".hidden", u"C:\\P\\", u"C:\\P\\.VDB"},
        {u"", u"C:\\P\\", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.expected), VisInstanceTestAccess::LayoutDBName(c.file, c.folder))
            << CString(c.file).ToUtf8();
    }
}

}  // namespace
