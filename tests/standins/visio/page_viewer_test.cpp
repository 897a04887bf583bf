// Which page the stand-in's window shows and how near, as the user's keys and the drawing's
// active page change it.

#include <gtest/gtest.h>

#include "platform/win/window.h"
#include "standins/visio/page_viewer.h"

namespace {

using visio_standin::PageViewer;

drawing::Drawing ThreePages() {
    drawing::Drawing d;
    for (const char* name : {"Page-1", "Page-2", "Page-3"}) {
        d.pages.push_back(drawing::MakePage(name, 11, 8.5));
    }
    return d;
}

TEST(PageViewerTest, KeysTurnThePagesWithinTheDrawing) {
    const drawing::Drawing d = ThreePages();
    struct Step {
        UINT key;
        std::size_t shown;
        bool changed;
    };
    const Step steps[] = {
        {VK_NEXT, 2, false},  // the active page is the last: no page after it
        {VK_PRIOR, 1, true}, {VK_HOME, 0, true}, {VK_PRIOR, 0, false}, {VK_END, 2, true},
        {VK_HOME, 0, true},  {VK_NEXT, 1, true}, {'A', 1, false},  // a key the window does not use
    };
    PageViewer viewer;
    viewer.Look(&d, 2);
    EXPECT_EQ(2u, viewer.Shown());
    EXPECT_EQ(&d.pages[2], viewer.Page());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(step.changed, viewer.Key(step.key));
        EXPECT_EQ(step.shown, viewer.Shown());
        EXPECT_EQ(&d.pages[step.shown], viewer.Page());
    }
    const visio_standin::PageTabs tabs = viewer.Tabs();
    EXPECT_EQ((std::vector<std::string>{"Page-1", "Page-2", "Page-3"}), tabs.names);
    EXPECT_EQ(1u, tabs.shown);

    // The same active page looked at again keeps the user's page; a page made active is shown.
    viewer.Look(&d, 2);
    EXPECT_EQ(1u, viewer.Shown());
    viewer.Look(&d, 0);
    EXPECT_EQ(0u, viewer.Shown());
    // No drawing: nothing shown, and keys do nothing.
    viewer.Look(nullptr, 0);
    EXPECT_EQ(nullptr, viewer.Page());
    EXPECT_FALSE(viewer.Key(VK_NEXT));
}

TEST(PageViewerTest, ZoomEnlargesAndArrowsMoveWithinThePage) {
    const drawing::Drawing d = ThreePages();
    PageViewer viewer;
    viewer.Look(&d, 0);
    viewer.Painted(1100, 850);
    // Arrows move nothing while the whole page is shown, and "-" reduces no further.
    EXPECT_FALSE(viewer.Key(VK_LEFT));
    EXPECT_FALSE(viewer.Key(VK_SUBTRACT));
    EXPECT_TRUE(viewer.Key(VK_ADD));
    EXPECT_TRUE(viewer.Key(VK_OEM_PLUS));
    EXPECT_DOUBLE_EQ(PageViewer::kZoomStep * PageViewer::kZoomStep, viewer.State().zoom);
    EXPECT_TRUE(viewer.State().centred);
    EXPECT_TRUE(viewer.Key(VK_RIGHT));
    EXPECT_FALSE(viewer.State().centred);
    EXPECT_GT(viewer.State().centreX, 5.5);
    EXPECT_DOUBLE_EQ(4.25, viewer.State().centreY);
    // Far enough, the view stops at the page's edge.
    for (int i = 0; i < 50; ++i) {
        viewer.Key(VK_DOWN);
    }
    EXPECT_DOUBLE_EQ(0, viewer.State().centreY);
    EXPECT_FALSE(viewer.Key(VK_DOWN));
    for (int i = 0; i < 20; ++i) {
        viewer.Key(VK_ADD);
    }
    EXPECT_DOUBLE_EQ(PageViewer::kLargestZoom, viewer.State().zoom);
    // "0" shows the whole page; so does turning to another page.
    EXPECT_TRUE(viewer.Key(VK_0));
    EXPECT_DOUBLE_EQ(1, viewer.State().zoom);
    EXPECT_TRUE(viewer.State().centred);
    viewer.Key(VK_ADD);
    viewer.Key(VK_NEXT);
    EXPECT_DOUBLE_EQ(1, viewer.State().zoom);
    viewer.Key(VK_ADD);
    EXPECT_TRUE(viewer.Key(VK_OEM_MINUS));
    EXPECT_DOUBLE_EQ(1, viewer.State().zoom);
}

}  // namespace
