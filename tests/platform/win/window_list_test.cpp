// Windows of other processes, seen through the bus: found, shown, raised, retitled, and gone
// with their process.

#include <gtest/gtest.h>

#include "platform/com/com_runtime.h"
#include "platform/com/variant.h"
#include "platform/win/window.h"
#include "platform/win/window_system.h"
#include "tests/platform/com/com_test_server.h"
#include "tests/support/test_processes.h"

namespace {

class WindowListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    // A server with a window of class VISIOA, up and registered.
    daderud_test::ChildProcess StartWithWindow(const std::string& title) {
        daderud_test::ChildProcess server = m_bus.Start(
            DADERUD_COM_TEST_SERVER, {"com-test-server", "--window=VISIOA", "--title=" + title});
        EXPECT_TRUE(m_bus.WaitForName("org.daderud.Windows.p" + std::to_string(server.pid), true));
        return server;
    }

    // The server's application, to have it change its own window.
    CComPtr<IDispatch> App() {
        CComPtr<IUnknown> unknown;
        CComPtr<IDispatch> app;
        EXPECT_TRUE(
            m_bus.WaitForName("org.daderud.Com.Active.x6D1E4C2A90B34F578A610C3B5E7D9F11", true));
        EXPECT_EQ(S_OK, GetActiveObject(com_test::CLSID_TestServer, nullptr, &unknown));
        if (unknown) {
            unknown.QueryInterface(IID_IDispatch, app);
        }
        return app;
    }

    daderud_test::TestBus m_bus;
};

TEST_F(WindowListTest, AnotherProcesssWindowIsFoundAndBroughtToTheFront) {
    StartWithWindow("Drawing1 - Visio");
    const HWND visio = FindWindowW(u"VISIOA", nullptr);
    ASSERT_NE(nullptr, visio);
    EXPECT_TRUE(IsWindow(visio));
    EXPECT_TRUE(IsWindowVisible(visio));
    EXPECT_FALSE(IsZoomed(visio));
    char16_t title[64];
    EXPECT_EQ(16, GetWindowTextW(visio, title, 64));
    EXPECT_EQ(std::u16string(u"Drawing1 - Visio"), title);

    // As the launch brings Visio to the front: maximised, repainted, on top.
    TopLevelWindow mine(u"Host", u"Daderud", WS_VISIBLE);
    EXPECT_EQ(mine.Handle(), FindWindowW(nullptr, nullptr));
    EXPECT_TRUE(ShowWindow(visio, SW_SHOWMAXIMIZED)) << "it was visible before";
    EXPECT_TRUE(UpdateWindow(visio));
    EXPECT_TRUE(BringWindowToTop(mine.Handle()));
    EXPECT_TRUE(SetWindowPos(visio, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(IsZoomed(visio));
    EXPECT_EQ(1u, GetWindowSystem().Get(visio).value_or(WindowInfo{}).updates);
    EXPECT_EQ(visio, FindWindowW(nullptr, nullptr)) << "above this process's own window";
    // Windows of other processes are theirs to make, name and destroy.
    EXPECT_FALSE(SetWindowTextW(visio, u"mine now"));
    EXPECT_FALSE(DestroyWindow(visio));
    EXPECT_TRUE(IsWindow(visio));
}

TEST_F(WindowListTest, ATitleSetByItsProcessIsSeen) {
    StartWithWindow("Drawing1 - Visio");
    CComPtr<IDispatch> app = App();
    ASSERT_TRUE(app);
    CComVariant title(u"Plant 7.vsdx - Visio");
    ASSERT_EQ(S_OK, app->Invoke(u"SetTitle", DISPATCH_METHOD, &title, 1, nullptr, nullptr));
    const HWND visio = FindWindowW(u"VISIOA", nullptr);
    EXPECT_EQ(visio, FindWindowW(nullptr, u"plant 7.VSDX - visio"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"Drawing1 - Visio"));
    ASSERT_EQ(S_OK, app->Invoke(u"CloseWindow", DISPATCH_METHOD, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(IsWindow(visio));
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr));
}

TEST_F(WindowListTest, WindowsVanishWithTheirProcess) {
    daderud_test::ChildProcess first = StartWithWindow("first");
    daderud_test::ChildProcess second = StartWithWindow("second");
    const HWND one = FindWindowW(nullptr, u"first");
    const HWND two = FindWindowW(nullptr, u"second");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_NE(one, two);
    EXPECT_EQ(two, FindWindowW(u"VISIOA", nullptr)) << "the later one is on top";
    EXPECT_TRUE(BringWindowToTop(one));
    EXPECT_EQ(one, FindWindowW(u"VISIOA", nullptr));
    m_bus.Kill(first);
    EXPECT_FALSE(IsWindow(one));
    EXPECT_FALSE(ShowWindow(one, SW_SHOWMAXIMIZED));
    EXPECT_EQ(two, FindWindowW(u"VISIOA", nullptr));
    m_bus.Kill(second);
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr));
}

}  // namespace
