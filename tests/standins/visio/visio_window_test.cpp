// The stand-in's window, seen from another process: class "VISIOA", titled after the active
// drawing, there unless the no-window setting says otherwise, gone when Visio quits.

#include "platform/win/window.h"
#include "tests/standins/visio/visio_process_fixture.h"

namespace {

using VisioWindowTest = daderud_test::VisioProcessTest;

TEST_F(VisioWindowTest, ItsWindowNamesTheActiveDrawingAndGoesWithQuit) {
    Register();
    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    HWND window = FindWindowW(u"VISIOA", nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(IsWindowVisible(window));
    auto title = [&] {
        char16_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return std::u16string(text);
    };
    EXPECT_EQ(u"Visio", title());

    CVisioDocuments docs;
    ASSERT_EQ(S_OK, app.Documents(docs));
    CVisioDocument doc;
    ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
    EXPECT_EQ(u"Drawing1 - Visio", title());
    ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(Folder() / "Step_3_Block_Diagram.vsd"))));
    EXPECT_EQ(u"Step_3_Block_Diagram.vsd - Visio", title());
    EXPECT_EQ(window, FindWindowW(u"visioa", u"step_3_block_diagram.vsd - visio"));

    // What the launch sequence does with it.
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_TRUE(BringWindowToTop(window));

    ASSERT_EQ(S_OK, app.Quit());
    EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr)) << "Quit closes the window first";
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(VisioWindowTest, TheNoWindowSettingShowsNone) {
    Register();
    {
        ScopedSetting noWindow("DADERUD_VISIO_NO_WINDOW", "1");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr));
        EXPECT_EQ(S_OK, app.Quit());
    }
}

}  // namespace
