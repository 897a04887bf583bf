// Add-ons as Windows processes: the command line the runner writes comes back whole through the
// system's CommandLineToArgvW (argument_echo.exe splits its own), exit codes and failures are
// told apart, an add-on whose time is up is ended, its output goes where the runner's goes; and
// the trust check reads owners and access lists.

#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"
#include "platform/win/command_line.h"
#include "standins/visio/addon_finder.h"
#include "standins/visio/addon_runner.h"
#include "standins/visio/addon_trust.h"
#include "standins/visio/addon_trust_winapi.h"
#include "tests/platform/win/command_line_cases.h"
#include "tests/support/temp_dir.h"
#include "tests/support/visio_model_fixture.h"
#include "tests/windows/com_test_support.h"
#include "tests/windows/visio_test_winapi.h"

namespace {

using daderud_test::ReadFileBytes;
using daderud_test::TempDir;

std::string Utf8(const std::u16string& text) {
    return CString(text).ToUtf8();
}

std::string Show(const std::vector<std::u16string>& args) {
    std::string out;
    for (const std::u16string& a : args) {
        out += "[" + Utf8(a) + "]";
    }
    return out;
}

std::filesystem::path Native(const char* windowsPath) {
    const std::u16string wide = daderud_test::WindowsPath(windowsPath);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::u16string Wide(const std::filesystem::path& p) {
    return std::u16string(p.native().begin(), p.native().end());
}

TEST(CommandLineQuoting, TheSystemSplitsTheLinesBackIntoTheirArguments) {
    for (const auto& c : command_line_cases::QuotedArguments()) {
        const std::u16string line = u"\"C:\\a b\\p.exe\" " + c.written + u" next";
        const std::vector<std::u16string> expected{u"C:\\a b\\p.exe", c.argument, u"next"};
        EXPECT_EQ(Show(expected), Show(daderud_test::SystemSplitCommandLine(line))) << Utf8(line);
        // The platform's own splitting agrees with the system's.
        EXPECT_EQ(Show(expected), Show(SplitCommandLine(line))) << Utf8(line);
    }
    for (const auto& args : command_line_cases::ArgumentLists()) {
        std::u16string line;
        ASSERT_TRUE(MakeCommandLine(args, line));
        EXPECT_EQ(Show(args), Show(daderud_test::SystemSplitCommandLine(line))) << Utf8(line);
    }
}

class AddonRunTest : public testing::Test {
protected:
    visio_standin::AddonRun Run(std::u16string_view argument,
                                const std::vector<std::string>& extra = {},
                                const visio_standin::WaitReadable& wait = nullptr) {
        return visio_standin::RunAddonProgram(m_echo, argument, extra, wait);
    }

    TempDir m_dir;
    std::filesystem::path m_out = m_dir.path() / "arguments.txt";
    std::filesystem::path m_echo = Native(DADERUD_ARGUMENT_ECHO);
    ScopedSetting m_outSetting{"DADERUD_TEST_ECHO_OUT", CString(Wide(m_out)).ToUtf8()};
};

TEST_F(AddonRunTest, EachArgumentArrivesWhole) {
    for (const auto& c : command_line_cases::QuotedArguments()) {
        std::filesystem::remove(m_out);
        const visio_standin::AddonRun run = Run(c.argument, {"/visio=42", "x \"y\"\\"});
        ASSERT_EQ(S_OK, run.hr) << run.what;
        EXPECT_EQ("exit 0", run.what);
        EXPECT_EQ((std::vector<std::string>{Utf8(c.argument), "/visio=42", "x \"y\"\\"}),
                  daderud_test::ReadAddonArguments(m_out))
            << Utf8(c.argument);
    }
}

TEST_F(AddonRunTest, ExitCodesAndFailuresToStartAreToldApart) {
    {
        ScopedSetting code("DADERUD_TEST_ECHO_EXIT", "7");
        const visio_standin::AddonRun run = Run(u"x");
        EXPECT_EQ(E_FAIL, run.hr);
        EXPECT_EQ(7, run.exitStatus);
        EXPECT_EQ("exit 7", run.what);
    }
    {
        // An exception's code, as a process that crashed ends with.
        ScopedSetting code("DADERUD_TEST_ECHO_EXIT", "-1073741819");
        const visio_standin::AddonRun run = Run(u"x");
        EXPECT_EQ(E_FAIL, run.hr);
        EXPECT_EQ("ended by exception 0xC0000005", run.what);
    }
    const visio_standin::AddonRun missing =
        visio_standin::RunAddonProgram(m_dir.path() / "gone.exe", u"x", {}, nullptr);
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), missing.hr);  // the file is not found
    EXPECT_EQ(0u, missing.what.rfind("cannot start: ", 0)) << missing.what;

    std::filesystem::remove(m_out);
    const visio_standin::AddonRun zero = Run(std::u16string(u"a\0b", 3));
    EXPECT_EQ(E_INVALIDARG, zero.hr);
    EXPECT_FALSE(std::filesystem::exists(m_out)) << "nothing was started";
}

TEST_F(AddonRunTest, TheWaitIsOnTheProcessAndAnAddonWhoseTimeIsUpIsEnded) {
    // The wait is handed the process's handle, which is signalled when the add-on ends.
    WaitHandle handed = nullptr;
    const visio_standin::AddonRun run = Run(u"x", {}, [&handed](WaitHandle handle) {
        handed = handle;
        return visio_standin::PollReadable(handle);
    });
    EXPECT_EQ(S_OK, run.hr) << run.what;
    EXPECT_NE(nullptr, handed);

    ScopedSetting hang("DADERUD_TEST_ECHO_HANG", "1");
    const visio_standin::AddonRun late = Run(u"x", {}, [](WaitHandle) { return RPC_E_TIMEOUT; });
    EXPECT_EQ(RPC_E_TIMEOUT, late.hr);
    EXPECT_EQ("did not end in time, ended", late.what);
}

TEST_F(AddonRunTest, TheAddonsOutputGoesWhereTheRunnersGoes) {
    const std::filesystem::path log = m_dir.path() / "servers.log";
    std::fflush(stderr);
    const int saved = _dup(2);
    ASSERT_NE(nullptr, _wfreopen(log.c_str(), L"a", stderr));
    const visio_standin::AddonRun run = Run(u"one two", {"three"});
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    EXPECT_EQ(S_OK, run.hr) << run.what;
    EXPECT_EQ(0u, ReadFileBytes(log).rfind("argument_echo: 2 arguments", 0)) << ReadFileBytes(log);
}

// The trust check on real files of the prefix: each case in a folder of its own, holding
// sub\Tool.exe, and one change to an access list or owner. Wine keeps of an access list only
// what the file's POSIX mode holds (Everyone's rights) and no owner but the user: a change that
// reads back unchanged is left out, and said so.
TEST(AddonTrust, OwnersAndAccessListsDecide) {
    enum class Where { Program, Sub, Top };
    const struct {
        const char* what;
        Where where;
        const char* sid;
        std::uint32_t rights;  // 0: the SID becomes the owner
        const char* why;       // empty when trusted
    } cases[] = {
        {"as made", Where::Program, nullptr, 0, ""},
        {"Everyone may write the program", Where::Program, "S-1-1-0", daderud_test::kWriteRights,
         "Tool.exe may be written by others than its owner (Everyone)"},
        {"Everyone may write a folder between", Where::Sub, "S-1-1-0", daderud_test::kWriteRights,
         "sub may be written by others than its owner (Everyone)"},
        {"Users may write the program", Where::Program, "S-1-5-32-545", daderud_test::kWriteRights,
         "Tool.exe may be written by others than its owner (Users)"},
        {"Authenticated Users may write the path's folder", Where::Top, "S-1-5-11",
         daderud_test::kWriteRights,
         "addons may be written by others than its owner (Authenticated Users)"},
        {"Everyone may read and run it", Where::Program, "S-1-1-0", daderud_test::kReadAndRunRights,
         ""},
        // Windows' null access list; Wine reads it back as Everyone's full access.
        {"no access list", Where::Program, nullptr, daderud_test::kNoAccessList,
         "Tool.exe may be written by "},
        {"owned by Users", Where::Program, "S-1-5-32-545", 0, "Tool.exe is owned by another user"},
        {"owned by Administrators", Where::Program, "S-1-5-32-544", 0, ""},
    };
    std::string notKept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::filesystem::path top = dir.path() / "addons";
        const std::filesystem::path program = top / "sub" / "Tool.exe";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(Native(DADERUD_ARGUMENT_ECHO), program);
        const std::filesystem::path target = c.where == Where::Program ? program
                                             : c.where == Where::Sub   ? program.parent_path()
                                                                       : top;
        std::uint32_t changed = 0;
        if (c.rights != 0) {
            changed = daderud_test::GrantRights(Wide(target), c.sid, c.rights);
        } else if (c.sid != nullptr) {
            changed = daderud_test::ChangeOwner(Wide(target), c.sid);
        }
        if (changed == daderud_test::kNotKept) {
            notKept += std::string(" \"") + c.what + "\"";
            continue;
        }
        ASSERT_EQ(0u, changed);
        const std::string why = visio_standin::UntrustedBecause(program, top);
        if (std::string(c.why).empty()) {
            EXPECT_EQ("", why);
        } else {
            EXPECT_NE(std::string::npos, why.find(c.why)) << why;
        }
    }
    if (!notKept.empty()) {
        std::printf("Left out, as the access list or owner read back unchanged:%s\n",
                    notKept.c_str());
    }
}

// The judgement itself, over security descriptors the file system here cannot keep: owners of
// every kind, entries for each group of users and for another user, entries that do not apply.
// (A null access list is not among them: Wine makes "D:NO_ACCESS_CONTROL" an empty list.)
TEST(AddonTrust, TheJudgementOfOwnersAndAccessLists) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "mine.exe";
    daderud_test::WriteFileBytes(file, "x");
    const std::string user = addon_trust_winapi::ReadFileSecurity(Wide(file).c_str()).owner;
    ASSERT_EQ(0u, user.rfind("S-1-", 0)) << user;
    const std::string other = "S-1-5-21-1-2-3-1001";
    const std::string system = "D:(A;;FA;;;SY)(A;;FA;;;BA)";
    const struct {
        std::string descriptor;
        bool ownerTrusted;
        bool accessList;
        std::string writer;
    } cases[] = {
        {"O:" + user + system + "(A;;FA;;;" + user + ")(A;;0x1200a9;;;BU)", true, true, ""},
        {"O:BA" + system, true, true, ""},
        {"O:SY" + system, true, true, ""},
        {"O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464" + system, true, true,
         ""},
        {"O:BU" + system, false, true, ""},
        {"O:" + other + system, false, true, ""},
        {"O:BA" + system + "(A;;FA;;;WD)", true, true, "S-1-1-0"},
        {"O:BA" + system + "(A;;GW;;;BU)", true, true, "S-1-5-32-545"},
        {"O:BA" + system + "(A;;0x100004;;;AU)", true, true, "S-1-5-11"},  // append data
        {"O:BA" + system + "(A;;WD;;;WD)", true, true, "S-1-1-0"},         // change permissions
        {"O:BA" + system + "(A;;SD;;;BU)", true, true, "S-1-5-32-545"},    // delete
        {"O:BA" + system + "(A;;FA;;;" + other + ")", true, true, other},
        // Passed on to what a folder holds only, denied, or read and run: none of them writes.
        {"O:BA" + system + "(A;OICIIO;FA;;;WD)", true, true, ""},
        {"O:BA" + system + "(D;;FA;;;WD)", true, true, ""},
        {"O:BA" + system + "(A;;0x1200a9;;;WD)", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        const addon_trust_winapi::FileSecurity judged =
            addon_trust_winapi::JudgeSecurityText(c.descriptor.c_str());
        ASSERT_EQ(0u, judged.error);
        EXPECT_EQ(c.ownerTrusted, judged.ownerTrusted) << judged.owner;
        EXPECT_EQ(c.accessList, judged.accessList);
        EXPECT_EQ(c.writer, judged.writer);
    }
    EXPECT_NE(0u, addon_trust_winapi::JudgeSecurityText("no descriptor").error);
}

TEST(AddonTrust, OnlyTrustedExeFilesAreListed) {
    TempDir dir;
    const std::filesystem::path top = dir.path() / "addons";
    std::filesystem::create_directories(top / "folder.exe");
    std::filesystem::copy_file(Native(DADERUD_ARGUMENT_ECHO), top / "Draw.EXE");
    std::filesystem::copy_file(Native(DADERUD_ARGUMENT_ECHO), top / "Planted.exe");
    std::filesystem::copy_file(Native(DADERUD_ARGUMENT_ECHO), top / "notes.txt");
    ASSERT_EQ(0u, daderud_test::GrantRights(Wide(top / "Planted.exe"), "S-1-1-0",
                                            daderud_test::kWriteRights));
    std::vector<visio_standin::SkippedAddon> skipped;
    const std::vector<visio_standin::AddonEntry> found =
        visio_standin::FindAddons(Wide(top) + u";", &skipped);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(u"Draw", found[0].name);
    ASSERT_EQ(1u, skipped.size());
    EXPECT_EQ(top / "Planted.exe", skipped[0].program);
}

}  // namespace
