// File attributes and copies over Windows paths: what the attributes say of files, read-only
// files, folders and missing paths; setting them; copying with and without overwriting.

#include "platform/win/file_api.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

constexpr fs::perms kAllWrite =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

class FileApiTest : public ::testing::Test {
protected:
    FileApiTest() : m_drive("DADERUD_DRIVE_C", m_dir.path().string()) {}

    // The file's Windows path on drive C:, which maps to the test's folder.
    static CString Win(const char* name) { return CString(u"C:\\") + CString::FromUtf8(name); }
    fs::path Native(const char* name) const { return m_dir / name; }
    void MakeReadOnly(const char* name) const {
        fs::permissions(Native(name), kAllWrite, fs::perm_options::remove);
    }

    daderud_test::TempDir m_dir;
    ScopedSetting m_drive;
};

TEST_F(FileApiTest, AttributesOfFilesFoldersAndMissingPaths) {
    WriteFileBytes(Native("plain.VDB"), "x");
    WriteFileBytes(Native("locked.VDB"), "x");
    MakeReadOnly("locked.VDB");
    fs::create_directory(Native("folder"));
    const struct {
        CString path;
        DWORD expected;
    } cases[] = {
        {Win("plain.VDB"), FILE_ATTRIBUTE_NORMAL},
        {Win("locked.VDB"), FILE_ATTRIBUTE_READONLY},
        {Win("folder"), FILE_ATTRIBUTE_DIRECTORY},
        {Win("missing.VDB"), INVALID_FILE_ATTRIBUTES},
        {Win("folder\\missing.VDB"), INVALID_FILE_ATTRIBUTES},
        {CString(), INVALID_FILE_ATTRIBUTES},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileAttributesW(c.path.GetString()), c.expected) << c.path.ToUtf8();
    }
    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileApiTest, SettingAttributesSwitchesWritePermission) {
    WriteFileBytes(Native("a.VDB"), "x");
    EXPECT_TRUE(SetFileAttributesW(Win("a.VDB").GetString(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(fs::status(Native("a.VDB")).permissions() & kAllWrite, fs::perms::none);
    EXPECT_EQ(GetFileAttributesW(Win("a.VDB").GetString()), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributesW(Win("a.VDB").GetString(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(Win("a.VDB").GetString()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(SetFileAttributesW(Win("missing.VDB").GetString(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(SetFileAttributesW(u"", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileApiTest, CopyOverwritesOnlyWhenAllowedAndKeepsTheSourcePermissions) {
    WriteFileBytes(Native("template.VDB"), "template bytes");
    WriteFileBytes(Native("project.VDB"), "old project");
    const CString source = Win("template.VDB");
    const CString target = Win("project.VDB");

    EXPECT_FALSE(CopyFileW(source.GetString(), target.GetString(), TRUE));
    EXPECT_EQ(ReadFileBytes(Native("project.VDB")), "old project");

    EXPECT_TRUE(CopyFileW(source.GetString(), target.GetString(), FALSE));
    EXPECT_EQ(ReadFileBytes(Native("project.VDB")), "template bytes");

    EXPECT_TRUE(CopyFileW(source.GetString(), Win("new.VDB").GetString(), TRUE));
    EXPECT_EQ(ReadFileBytes(Native("new.VDB")), "template bytes");

    // A read-only template gives a read-only copy, which a later copy may not overwrite.
    MakeReadOnly("template.VDB");
    EXPECT_TRUE(CopyFileW(source.GetString(), Win("copy.VDB").GetString(), FALSE));
    EXPECT_EQ(GetFileAttributesW(Win("copy.VDB").GetString()), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(CopyFileW(target.GetString(), Win("copy.VDB").GetString(), FALSE));
    EXPECT_EQ(ReadFileBytes(Native("copy.VDB")), "template bytes");

    // Nothing is left beside the targets.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 4);
}

TEST_F(FileApiTest, CopyFailsWithoutASourceFileAndLeavesTheTarget) {
    WriteFileBytes(Native("project.VDB"), "old project");
    fs::create_directory(Native("folder"));
    const struct {
        CString source;
        CString target;
    } cases[] = {
        {Win("missing.VDB"), Win("project.VDB")},
        {Win("folder"), Win("project.VDB")},
        {CString(), Win("project.VDB")},
        {Win("project.VDB"), CString()},
        {Win("project.VDB"), Win("project.VDB")},
        {Win("project.VDB"), Win("folder")},
        {Win("project.VDB"), Win("no-folder\\x.VDB")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CopyFileW(c.source.GetString(), c.target.GetString(), FALSE))
            << c.source.ToUtf8() << " -> " << c.target.ToUtf8();
        EXPECT_EQ(ReadFileBytes(Native("project.VDB")), "old project");
    }
}

}  // namespace
