// The choice of the process's user-interface backend: what the settings ask for, and what a
// fresh process gets with and without a display, the real-window library loaded from beside
// the platform library.

#include "platform/ui/ui_choice.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cxxabi.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <typeinfo>

#include "platform/afx/settings.h"
#include "tests/support/xvfb_server.h"

namespace {

TEST(UiChoiceTest, TheSettingForcesABackendElseTheDisplayDecides) {
    struct Case {
        std::optional<std::string> ui;
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        UiChoice chosen;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, UiChoice::Console},
        {std::nullopt, ":7", std::nullopt, UiChoice::Gui},
        {std::nullopt, std::nullopt, "wayland-0", UiChoice::Gui},
        {"console", ":7", std::nullopt, UiChoice::Console},
        {"CONSOLE", ":7", std::nullopt, UiChoice::Console},
        {"headless", ":7", std::nullopt, UiChoice::Headless},
        {"gui", std::nullopt, std::nullopt, UiChoice::Gui},
        {"Gui", std::nullopt, std::nullopt, UiChoice::Gui},
        {"windows", std::nullopt, std::nullopt, UiChoice::Console},
        {"windows", ":7", std::nullopt, UiChoice::Gui},
    };
    for (const Case& c : cases) {
        ScopedSetting ui("DADERUD_UI", c.ui);
        ScopedSetting display("DISPLAY", c.display);
        ScopedSetting wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(ChosenUi(), c.chosen) << c.ui.value_or("-") << " " << c.display.value_or("-");
    }
}

// Runs ProcessUiBackend in a child process under these settings; answers the class of the
// backend it made and what it wrote on standard error.
struct ChildChoice {
    std::string backend;
    std::string errors;
};

ChildChoice ChooseInChild(std::optional<std::string> ui, std::optional<std::string> display) {
    int names[2];
    int errors[2];
    EXPECT_EQ(::pipe(names), 0);
    EXPECT_EQ(::pipe(errors), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(names[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        ui ? ::setenv("DADERUD_UI", ui->c_str(), 1) : ::unsetenv("DADERUD_UI");
        display ? ::setenv("DISPLAY", display->c_str(), 1) : ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("NO_AT_BRIDGE", "1", 1);
        UiBackend& backend = ProcessUiBackend();
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(backend).name(), nullptr, nullptr, &status);
        const std::string text = status == 0 && name != nullptr ? name : typeid(backend).name();
        if (::write(names[1], text.data(), text.size()) < 0) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(names[1]);
    ::close(errors[1]);
    const auto readAll = [](int fd) {
        std::string text;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return text;
    };
    ChildChoice choice;
    choice.backend = readAll(names[0]);
    choice.errors = readAll(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << choice.errors;
    return choice;
}

TEST(UiChoiceTest, WithoutADisplayTheProcessGetsTheConsole) {
    EXPECT_EQ(ChooseInChild(std::nullopt, std::nullopt).backend, "ConsoleUi");
    EXPECT_EQ(ChooseInChild("headless", std::nullopt).backend, "HeadlessUi");
}

TEST(UiChoiceTest, RealWindowsThatCannotOpenTheirDisplayFallBackToTheConsole) {
    // A display that no server answers.
    const ChildChoice choice = ChooseInChild("gui", ":99999");
    EXPECT_EQ(choice.backend, "ConsoleUi");
#ifdef DADERUD_HAVE_WX
    EXPECT_NE(choice.errors.find("The display could not be opened; using the console."),
              std::string::npos)
        << choice.errors;
#endif
}

#ifdef DADERUD_HAVE_WX
TEST(UiChoiceTest, WithADisplayTheProcessLoadsTheRealWindows) {
    daderud_test::XvfbServer server;
    const ChildChoice choice = ChooseInChild(std::nullopt, server.Display());
    EXPECT_EQ(choice.backend, "GuiUi") << choice.errors;
}
#endif

}  // namespace
