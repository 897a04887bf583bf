// The stand-in's add-ons: found as executable files in the add-ons path's folders and their
// subfolders, named by file name less ".exe", listed as the path was at start-up, and run as
// programs that get their argument text intact.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win/path_map.h"
#include "standins/visio/addon_finder.h"
#include "standins/visio/addon_trust.h"
#include "tests/support/temp_dir.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::InstallTestAddon;
using daderud_test::ReadAddonArguments;
using daderud_test::VisioModelTest;
using daderud_test::WriteFileBytes;

class VisioAddonsTest : public VisioModelTest {
protected:
    void Program(const std::filesystem::path& path) { InstallTestAddon(DADERUD_TEST_ADDON, path); }

    std::vector<std::u16string> ListedNames() {
        CVisioAddons addons;
        EXPECT_EQ(S_OK, m_app.Addons(addons));
        short count = 0;
        EXPECT_EQ(S_OK, addons.getCount(count));
        std::vector<std::u16string> names;
        for (short i = 1; i <= count; ++i) {
            CVisioAddon addon;
            EXPECT_EQ(S_OK, addons.Item(CComVariant(i), addon));
            CComBSTR name;
            EXPECT_EQ(S_OK, addon.getName(name));
            names.emplace_back(name.view());
        }
        return names;
    }

    std::u16string Windows(const std::filesystem::path& p) { return WindowsPathOf(p).str(); }
};

TEST_F(VisioAddonsTest, AddonsAreTheProgramsOfThePathsFoldersAndSubfolders) {
    const auto one = Folder("one");
    const auto two = Folder("two");
    Program(one / "Daderud 38.0 EquipmentDiagrams.exe");
    Program(one / "sub" / "deeper" / "Daderud 38.0 BlockDiagrams");
    Program(one / "twice.exe.exe");
    WriteFileBytes(one / "notes.txt", "not a program");
    std::filesystem::create_directories(one / "folder.exe");
    Program(two / "Tool.EXE");
    Program(two / "daderud 38.0 equipmentdiagrams.exe");  // the same name again: left out
    ScopedSetting c("DADERUD_DRIVE_C", two.string());
    ASSERT_EQ(S_OK, Start().putAddonPaths(
                        CComBSTR(Windows(one) + u"; ;C:\\;" + Windows(m_dir / "missing") + u";")));
    Start();
    EXPECT_EQ(std::vector<std::u16string>({u"Daderud 38.0 EquipmentDiagrams",
                                           u"Daderud 38.0 BlockDiagrams", u"twice.exe", u"Tool"}),
              ListedNames());

    // By name, in any letter case, and the failure for a name that is not there.
    CVisioAddons addons;
    ASSERT_EQ(S_OK, m_app.Addons(addons));
    CVisioAddon addon;
    ASSERT_EQ(S_OK, addons.Item(CComVariant(u"DADERUD 38.0 blockdiagrams"), addon));
    CComBSTR name;
    EXPECT_EQ(S_OK, addon.getName(name));
    EXPECT_EQ(u"Daderud 38.0 BlockDiagrams", std::u16string(name.view()));
    EXPECT_EQ(DISP_E_BADINDEX, addons.Item(CComVariant(u"Daderud 38.0"), addon));
    EXPECT_EQ(DISP_E_BADINDEX, addons.Item(CComVariant(std::int16_t{5}), addon));
    EXPECT_EQ(DISP_E_BADINDEX, addons.Item(CComVariant(std::int16_t{0}), addon));
}

// A program another user could have put there is not run: a folder anyone may write (sticky or
// not), a program others may write, a folder between the path's entry and the program that
// others may write.
TEST_F(VisioAddonsTest, AProgramOthersCouldHavePlantedIsLeftOut) {
    const auto open = Folder("open");
    const auto mine = Folder("mine");
    Program(open / "Planted");
    Program(mine / "Daderud 38.0 EquipmentDiagrams");
    Program(mine / "Writable");
    Program(mine / "shared" / "Below");
    std::filesystem::permissions(open, static_cast<std::filesystem::perms>(01777));
    std::filesystem::permissions(mine / "Writable", static_cast<std::filesystem::perms>(0777));
    std::filesystem::permissions(mine / "shared", static_cast<std::filesystem::perms>(0775));
    ASSERT_EQ(S_OK, Start().putAddonPaths(CComBSTR(Windows(open) + u";" + Windows(mine))));
    Start();
    EXPECT_EQ(std::vector<std::u16string>({u"Daderud 38.0 EquipmentDiagrams"}), ListedNames());

    std::vector<visio_standin::SkippedAddon> skipped;
    visio_standin::FindAddons(Windows(open) + u";" + Windows(mine), &skipped);
    ASSERT_EQ(3u, skipped.size());
    EXPECT_EQ(open / "Planted", skipped[0].program);
    EXPECT_NE(std::string::npos, skipped[0].why.find(open.string() + " may be written by others"))
        << skipped[0].why;
    EXPECT_EQ(mine / "Writable", skipped[1].program);
    EXPECT_EQ(mine / "shared" / "Below", skipped[2].program);
    EXPECT_NE(std::string::npos, skipped[2].why.find((mine / "shared").string())) << skipped[2].why;
}

TEST(AddonTrust, AProgramOfAnotherUserIsNotTrusted) {
    daderud_test::TempDir dir;
    const std::filesystem::path program = dir.path() / "Tool";
    daderud_test::WriteFileBytes(program, "#!/bin/sh\n");
    // As root the file can be given to another user; otherwise this user is the other one.
    uid_t user = ::geteuid();
    if (user == 0) {
        ASSERT_EQ(0, ::chown(program.c_str(), 65534, 65534));
    } else {
        user += 1;
    }
    const std::string why = visio_standin::OwnershipProblem(program, user);
    EXPECT_NE(std::string::npos, why.find("is owned by another user")) << why;
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::chown(program.c_str(), 0, 0));
        EXPECT_EQ("", visio_standin::OwnershipProblem(program, 0)) << "root's own";
    }
}

TEST_F(VisioAddonsTest, AWrittenPathIsKeptInTheRegistryAndListedFromTheNextStart) {
    const auto folder = Folder("addons");
    Program(folder / "Daderud 38.0 EquipmentDiagrams.exe");
    Start();
    const std::u16string path = Windows(folder) + u";";
    ASSERT_EQ(S_OK, m_app.putAddonPaths(CComBSTR(path)));
    EXPECT_TRUE(ListedNames().empty()) << "the path takes effect only when Visio starts again";

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER,
                                           u"Software\\Microsoft\\Office\\16.0\\Visio\\Application",
                                           0, KEY_READ, &key));
    char16_t stored[512] = {};
    DWORD size = sizeof stored;
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"AddonsPath", nullptr, &type,
                                              reinterpret_cast<BYTE*>(stored), &size));
    RegCloseKey(key);
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(path, std::u16string(stored));

    Start();
    CComBSTR read;
    EXPECT_EQ(S_OK, m_app.getAddonPaths(read));
    EXPECT_EQ(path, std::u16string(read.view()));
    EXPECT_EQ(std::vector<std::u16string>({u"Daderud 38.0 EquipmentDiagrams"}), ListedNames());
}

TEST_F(VisioAddonsTest, TheMissingAddonSettingHidesOneAddon) {
    const auto folder = Folder("addons");
    Program(folder / "Daderud 38.0 EquipmentDiagrams.exe");
    Program(folder / "Daderud 38.0 BlockDiagrams.exe");
    Start().putAddonPaths(CComBSTR(Windows(folder)));
    ScopedSetting missing("DADERUD_VISIO_MISSING_ADDON", "Daderud 38.0 BlockDiagrams");
    Start();
    EXPECT_EQ(std::vector<std::u16string>({u"Daderud 38.0 EquipmentDiagrams"}), ListedNames());
}

class VisioAddonRunTest : public VisioAddonsTest {
protected:
    // Starts a stand-in whose path holds the test add-on, and answers the add-on.
    CVisioAddon Addon() {
        const auto folder = Folder("addons");
        Program(folder / "Daderud 38.0 BlockDiagrams.exe");
        Start().putAddonPaths(CComBSTR(Windows(folder)));
        Start();
        m_server->addonArguments = {"/visio=test"};
        CVisioAddons addons;
        EXPECT_EQ(S_OK, m_app.Addons(addons));
        CVisioAddon addon;
        EXPECT_EQ(S_OK, addons.Item(CComVariant(u"Daderud 38.0 BlockDiagrams"), addon));
        return addon;
    }

    ScopedSetting m_out{"DADERUD_TEST_ADDON_OUT", (m_dir / "argv.txt").string()};
};

TEST_F(VisioAddonRunTest, TheArgumentArrivesAsOneArgumentExactlyAsGiven) {
    const CVisioAddon addon = Addon();
    const std::string big(32 * 1024, 'x');
    const struct {
        const char* what;
        std::u16string argument;
        std::string expected;
    } cases[] = {
        {"quotes, semicolons, blanks", u"\"C:\\Program Files\\Daderud\\\" ; /p=\"1 2\"",
         "\"C:\\Program Files\\Daderud\\\" ; /p=\"1 2\""},
        {"line breaks", u"one\ntwo\r\nthree", "one\ntwo\r\nthree"},
        {"a leading dash", u"-Embedding --help", "-Embedding --help"},
        {"empty", u"", ""},
        {"beyond ASCII", u"Gr\u00fc\u00dfe \u6c34",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\xB0\xB4"},
        {"32 KB", std::u16string(big.begin(), big.end()), big},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, addon.Run(CComBSTR(c.argument))) << c.what;
        EXPECT_EQ(std::vector<std::string>({c.expected, "/visio=test"}),
                  ReadAddonArguments(m_dir / "argv.txt"))
            << c.what;
    }
    EXPECT_EQ(std::size(cases), LogLines(" -> exit 0").size());
}

TEST_F(VisioAddonRunTest, ANonZeroExitStatusIsAFailure) {
    const CVisioAddon addon = Addon();
    for (const char* status : {"1", "3", "255"}) {
        ScopedSetting exit("DADERUD_TEST_ADDON_EXIT", status);
        EXPECT_EQ(E_FAIL, addon.Run(CComBSTR(u"arg"))) << status;
        EXPECT_EQ(1u, LogLines(std::string("-> exit ") + status).size()) << status;
    }
    ScopedSetting exit("DADERUD_TEST_ADDON_EXIT", "0");
    EXPECT_EQ(S_OK, addon.Run(CComBSTR(u"arg")));
    // A zero character cannot be passed as a program argument: refused, nothing started.
    std::filesystem::remove(m_dir / "argv.txt");
    EXPECT_EQ(E_INVALIDARG, addon.Run(CComBSTR(std::u16string(u"a\0b", 3))));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "argv.txt"));
}

TEST_F(VisioAddonRunTest, AnAddonWhoseProgramVanishedFailsToStart) {
    const CVisioAddon addon = Addon();
    std::filesystem::remove(m_dir / "addons" / "Daderud 38.0 BlockDiagrams.exe");
    EXPECT_EQ(MakeHResult(0x80070002), addon.Run(CComBSTR(u"arg")));
}

TEST(AddonNameOf, DropsATrailingExeAndNothingElse) {
    const struct {
        const char* file;
        const char16_t* name;
    } cases[] = {
        {"/a/Daderud 38.0 EquipmentDiagrams.exe", u"Daderud 38.0 EquipmentDiagrams"},
        {"/a/Daderud 38.0 EquipmentDiagrams", u"Daderud 38.0 EquipmentDiagrams"},
        {"/a/TOOL.EXE", u"TOOL"},
        {"/a/tool.exe.bak", u"tool.exe.bak"},
        {"/a/.exe", u".exe"},
        {"/a/x.sh", u"x.sh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(c.name), visio_standin::AddonNameOf(c.file)) << c.file;
    }
}

}  // namespace
