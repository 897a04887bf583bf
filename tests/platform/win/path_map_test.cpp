#include "platform/win/path_map.h"

#include <gtest/gtest.h>

#include "platform/afx/settings.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MapWindowsPath, MapsDrivesAndSeparators) {
    ScopedSetting c("DADERUD_DRIVE_C", "/srv/c");
    ScopedSetting d("DADERUD_DRIVE_D", std::nullopt);
    ScopedSetting z("DADERUD_DRIVE_Z", std::nullopt);
    ScopedSetting data("XDG_DATA_HOME", "/home/u/data");
    const struct {
        const char16_t* windows;
        const char* native;
    } cases[] = {
        {u"C:\\Projects\\plant.VDB", "/srv/c/Projects/plant.VDB"},
        {u"c:/Projects/plant.VDB", "/srv/c/Projects/plant.VDB"},
        {u"C:\\Projects/mixed\\x", "/srv/c/Projects/mixed/x"},
        {u"C:", "/srv/c"},
        {u"C:\\", "/srv/c"},
        {u"Z:\\tmp\\a.db", "/tmp/a.db"},
        {u"D:\\x", "/home/u/data/daderud/drives/d/x"},
        {u"relative\\file.db", "relative/file.db"},
        {u"/already/native", "/already/native"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::path(c.native), MapWindowsPath(c.windows))
            << CString(c.windows).ToUtf8();
    }
}

TEST(MapWindowsPath, ASettingMovesDriveZ) {
    ScopedSetting z("DADERUD_DRIVE_Z", "/jail");
    EXPECT_EQ(std::filesystem::path("/jail/etc/x"), MapWindowsPath(u"Z:\\etc\\x"));
}

TEST(MapWindowsPath, KeepsNonAsciiNames) {
    ScopedSetting c("DADERUD_DRIVE_C", "/c");
    EXPECT_EQ(std::filesystem::path("/c/Gr\xC3\xBC\xC3\x9F"
                                    "e/\xE6\xB0\xB4.db"),
              MapWindowsPath(u"C:\\Gr\u00fc\u00dfe\\\u6c34.db"));
}

TEST(WindowsPathOf, TheLongestDriveFolderGivesTheLetter) {
    ScopedSetting c("DADERUD_DRIVE_C", "/srv/c");
    ScopedSetting d("DADERUD_DRIVE_D", "/srv/c/deeper/");
    ScopedSetting z("DADERUD_DRIVE_Z", std::nullopt);
    ScopedSetting data("XDG_DATA_HOME", "/home/u/data");
    const struct {
        const char* native;
        const char16_t* windows;
    } cases[] = {
        {"/opt/daderud/bin/daderud-visio", u"Z:\\opt\\daderud\\bin\\daderud-visio"},
        {"/srv/c/Projects/plant.VDB", u"C:\\Projects\\plant.VDB"},
        {"/srv/cc/x", u"Z:\\srv\\cc\\x"},
        {"/srv/c", u"C:\\"},
        {"/srv/c/deeper/x y/z", u"D:\\x y\\z"},
        {"/srv/c/./a/../b", u"C:\\b"},
        {"/home/u/data/daderud/drives/e/f", u"E:\\f"},
        {"/", u"Z:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.windows), WindowsPathOf(c.native)) << c.native;
        EXPECT_EQ(std::filesystem::path(c.native).lexically_normal(),
                  MapWindowsPath(WindowsPathOf(c.native)).lexically_normal())
            << c.native;
    }
}

TEST(WindowsPathOf, APathOnNoDriveKeepsItsNames) {
    ScopedSetting z("DADERUD_DRIVE_Z", "/jail");
    ScopedSetting data("XDG_DATA_HOME", "/home/u/data");
    EXPECT_EQ(CString(u"\\opt\\x"), WindowsPathOf("/opt/x"));
    EXPECT_EQ(CString(u"Z:\\x"), WindowsPathOf("/jail/x"));
    EXPECT_EQ(std::filesystem::path("/opt/x"), MapWindowsPath(WindowsPathOf("/opt/x")));
}

}  // namespace

namespace {

// Names are found whatever their letter case, as on Windows: each missing name is matched in
// its folder, and a path with a name that matches nothing comes back as written.
TEST(FindPathIgnoringCase, FindsEachNameWhateverItsCase) {
    daderud_test::TempDir dir;
    std::filesystem::create_directories(dir / "Demo" / "Install" / "bin");
    daderud_test::WriteFileBytes(dir / "Demo" / "Install" / "bin" / "Add-On", "x");
    const std::filesystem::path base = dir.path();
    const struct {
        std::filesystem::path asked;
        std::filesystem::path found;
    } cases[] = {
        {base / "demo" / "install" / "bin", base / "Demo" / "Install" / "bin"},
        {base / "DEMO" / "INSTALL" / "BIN" / "add-on",
         base / "Demo" / "Install" / "bin" / "Add-On"},
        {base / "Demo" / "Install", base / "Demo" / "Install"},
        {base / "demo" / "missing" / "bin", base / "demo" / "missing" / "bin"},
        {std::filesystem::path(), std::filesystem::path()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.found, FindPathIgnoringCase(c.asked)) << c.asked;
    }
}

}  // namespace
