// Under Wine without an X server the desktop shows no top-level windows: the process's message
// boxes go to the console then, as on Linux without a display.

#include <gtest/gtest.h>

#include "platform/ui/console_ui.h"
#include "platform/ui/system_ui.h"
#include "platform/ui/ui_choice.h"

namespace {

TEST(NoDesktopTest, WithoutWindowsTheMessageBoxesAreTheConsoles) {
    EXPECT_EQ(ChosenUi(), UiChoice::Gui);
    EXPECT_EQ(SystemUi::Instance(), nullptr);
    EXPECT_EQ(&ProcessUiBackend(), &ConsoleUi::Instance());
}

}  // namespace
