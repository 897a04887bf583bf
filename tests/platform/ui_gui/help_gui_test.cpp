// Help topics on the desktop: the help file opened with the desktop's viewer through xdg-open
// (found on PATH), and a message box where there is no xdg-open, no help file, or xdg-open
// reports that it found no viewer or that the viewer failed.

#include <glib.h>
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win/path_map.h"
#include "tests/support/temp_dir.h"
#include "tests/support_gui/gui_user.h"

namespace {

using daderud_test::GuiMessageDriver;

class HelpGui : public ::testing::Test {
protected:
    HelpGui() : m_path(getenv("PATH") != nullptr ? getenv("PATH") : "") {
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::create_directories(dir / "help");
        // The file as it lies on disk: the component asks for it in capitals.
        std::ofstream(dir / "help" / "usermanual.chm") << "ITSF";
        ::setenv("PATH", (dir / "bin").c_str(), 1);
    }
    ~HelpGui() override { ::setenv("PATH", m_path.c_str(), 1); }

    // An xdg-open that writes its arguments into a file and exits with this code.
    void InstallOpener(int exitCode) {
        const std::filesystem::path opener = dir / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "args").string()
                              << "'\nexit " << exitCode << "\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    CString HelpFile() const { return WindowsPathOf(dir / "help") + u"\\USERMANUAL.CHM"; }

    // Asks for topic 489 and waits until the opener it started has ended.
    void ShowHelp() {
        user.Ui().GuiUi::DisplayHelp(HelpFile(), 489);
        bool late = false;
        const guint limit = g_timeout_add_seconds(
            30,
            [](gpointer flag) {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &late);
        while (user.Ui().HelpOpenersRunning() > 0 && !late) {
            g_main_context_iteration(nullptr, TRUE);
        }
        if (!late) {
            g_source_remove(limit);
        }
        EXPECT_FALSE(late) << "xdg-open did not end";
    }

    std::optional<std::string> OpenerArguments() const {
        if (!std::filesystem::exists(dir / "args")) {
            return std::nullopt;
        }
        return daderud_test::ReadFileBytes(dir / "args");
    }

    void ExpectNotice(const std::u16string& reason) {
        // The box's text as the driver reads it, its line breaks as spaces.
        const CString text = CString(u"Help cannot be shown. ") + reason.c_str() + u"  " +
                             HelpFile() + u", topic 489";
        user.ExpectMessage([text](GuiMessageDriver& box) {
            EXPECT_EQ(box.Caption(), CString(u"Help"));
            EXPECT_EQ(box.Text(), text);
            box.Press("Return");
            return 0;
        });
    }

    daderud_test::TempDir dir;
    daderud_test::GuiUser user;

private:
    std::string m_path;
};

TEST_F(HelpGui, TheHelpFileOpensWithTheDesktopsViewer) {
    InstallOpener(0);
    ShowHelp();
    EXPECT_EQ(OpenerArguments(), (dir / "help" / "usermanual.chm").string() + "\n");
}

TEST_F(HelpGui, AViewerThatCannotShowTheFileIsToldInAMessageBox) {
    struct Case {
        int exitCode;
        const char16_t* reason;
    };
    const Case cases[] = {
        {3, u"This desktop has no viewer for help files."},
        {4, u"The help viewer could not open the help file."},
        {1, u"The help viewer could not open the help file."},
    };
    for (const Case& c : cases) {
        InstallOpener(c.exitCode);
        ExpectNotice(c.reason);
        ShowHelp();
        user.Verify();
        EXPECT_TRUE(OpenerArguments().has_value()) << c.exitCode;
    }
}

TEST_F(HelpGui, WithoutXdgOpenOrWithoutTheFileNothingIsStartedAndTheUserIsTold) {
    ExpectNotice(u"This desktop has no viewer for help files.");
    ShowHelp();
    user.Verify();

    InstallOpener(0);
    std::filesystem::remove(dir / "help" / "usermanual.chm");
    ExpectNotice(u"The help file cannot be found.");
    ShowHelp();
    user.Verify();
    EXPECT_FALSE(OpenerArguments().has_value());
}

}  // namespace
