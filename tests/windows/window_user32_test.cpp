// The platform's top-level windows in the Windows build are user32's: made, named, found, shown,
// maximised, raised and lowered through the system, and the handlers of this process's windows
// answer the system's messages (painting, closing, keys). The stand-in's window, another
// process's, is in visio_server_test.cpp.

#include <gtest/gtest.h>

#include <string>

#include "platform/win/window.h"
#include "tests/windows/visio_test_winapi.h"

namespace {

constexpr char16_t kClass[] = u"DaderudTestWindow";

std::u16string Title(HWND window) {
    char16_t text[256] = {};
    const int n = GetWindowTextW(window, text, 256);
    return std::u16string(text, static_cast<std::size_t>(n));
}

std::uint64_t SystemHandle(HWND window) {
    return TopLevelWindowId(window);
}

TEST(User32Windows, AreMadeNamedFoundAndShownThroughTheSystem) {
    const std::u16string title = u"Proc\u00e9d\u00e9 \u6c34 - Visio";
    TopLevelWindow first(kClass, title);
    ASSERT_NE(nullptr, first.Handle());
    ASSERT_NE(0u, SystemHandle(first.Handle()));
    EXPECT_TRUE(IsWindow(first.Handle()));
    EXPECT_EQ(title, Title(first.Handle()));
    char16_t className[64] = {};
    EXPECT_EQ(17, GetClassNameW(first.Handle(), className, 64));
    EXPECT_EQ(std::u16string(kClass), className);
    EXPECT_FALSE(IsWindowVisible(first.Handle())) << "made without WS_VISIBLE";

    // Found by class and by title, without regard to case.
    EXPECT_EQ(first.Handle(), FindWindowW(u"daderudtestwindow", nullptr));
    EXPECT_EQ(first.Handle(), FindWindowW(nullptr, title.c_str()));
    EXPECT_EQ(nullptr, FindWindowW(kClass, u"another title"));

    // The title follows, as the stand-in's follows its drawing.
    first.SetTitle(u"Drawing1 - Visio");
    EXPECT_EQ(u"Drawing1 - Visio", Title(first.Handle()));
    EXPECT_EQ(first.Handle(), FindWindowW(kClass, u"drawing1 - visio"));

    // Shown maximised, minimised, restored; ShowWindow answers the visibility before.
    EXPECT_FALSE(ShowWindow(first.Handle(), SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsWindowVisible(first.Handle()));
    EXPECT_TRUE(IsZoomed(first.Handle()));
    EXPECT_TRUE(ShowWindow(first.Handle(), SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(first.Handle()));
    EXPECT_FALSE(IsZoomed(first.Handle()));
    EXPECT_TRUE(ShowWindow(first.Handle(), SW_RESTORE));
    EXPECT_FALSE(IsIconic(first.Handle()));
    EXPECT_TRUE(UpdateWindow(first.Handle()));

    // The window order: FindWindowW finds the topmost of two of a class.
    TopLevelWindow second(kClass, u"second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(nullptr, second.Handle());
    EXPECT_TRUE(BringWindowToTop(first.Handle()));
    EXPECT_EQ(first.Handle(), FindWindowW(kClass, nullptr));
    EXPECT_TRUE(SetWindowPos(first.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(second.Handle(), FindWindowW(kClass, nullptr));
    EXPECT_TRUE(SetWindowPos(first.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(first.Handle(), FindWindowW(kClass, nullptr));

    // Destroyed, it is no window, and the same handle is not found again.
    const HWND gone = second.Handle();
    EXPECT_TRUE(DestroyWindow(gone));
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(SetWindowTextW(gone, u"x"));
    EXPECT_EQ(first.Handle(), FindWindowW(kClass, nullptr));
    EXPECT_EQ(nullptr, FindWindowW(kClass, u"second"));
}

TEST(User32Windows, HandlersAnswerTheSystemsMessages) {
    TopLevelWindow window(kClass, u"handled", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(nullptr, window.Handle());
    const std::uint64_t system = SystemHandle(window.Handle());
    int closes = 0;
    std::vector<UINT> keys;
    int paintedWidth = 0;
    bool whiteBefore = false;
    WindowHandlers handlers;
    handlers.close = [&closes] { ++closes; };
    handlers.key = [&keys](UINT key) { keys.push_back(key); };
    handlers.paint = [&](const WindowImage& image) {
        paintedWidth = image.width;
        whiteBefore = image.pixels[0] == 0xFFFFFFu;
        // The left half blue, the right half left white.
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(image.pixels) +
                                                         y * image.stride);
            for (int x = 0; x < image.width / 2; ++x) {
                row[x] = 0x0000FFu;
            }
        }
    };
    ASSERT_TRUE(SetWindowHandlers(window.Handle(), std::move(handlers)));

    ASSERT_TRUE(InvalidateRect(window.Handle(), nullptr, TRUE));
    const std::uint32_t left = daderud_test::ClientPixel(system, 2, 2);
    EXPECT_GT(paintedWidth, 4);
    EXPECT_TRUE(whiteBefore);
    EXPECT_EQ(0x0000FFu, left);
    EXPECT_EQ(0xFFFFFFu, daderud_test::ClientPixel(system, paintedWidth - 2, 2));

    daderud_test::SendToWindow(system, daderud_test::kKeyDownMessage, VK_NEXT);
    daderud_test::SendToWindow(system, daderud_test::kKeyDownMessage, VK_HOME);
    EXPECT_EQ((std::vector<UINT>{VK_NEXT, VK_HOME}), keys);

    // A close the handler answers leaves the window to it.
    daderud_test::SendToWindow(system, daderud_test::kCloseMessage, 0);
    EXPECT_EQ(1, closes);
    EXPECT_TRUE(IsWindow(window.Handle()));

    // Without a close handler the system's answer stands: the window is destroyed.
    TopLevelWindow plain(kClass, u"plain");
    const HWND handle = plain.Handle();
    daderud_test::SendToWindow(SystemHandle(handle), daderud_test::kCloseMessage, 0);
    EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
