#include <gtest/gtest.h>

#include <thread>

#include "platform/afx/app.h"
#include "platform/afx/cmap.h"
#include "platform/afx/extension_module.h"
#include "platform/afx/message_filter.h"
#include "platform/afx/module_state.h"
#include "platform/afx/wait_cursor.h"

namespace {

TEST(CurrentApplication, IsTheLiveApplicationObject) {
    EXPECT_EQ(nullptr, AfxGetApp());
    {
        CDaderudApp app;
        EXPECT_EQ(&app, AfxGetApp());
        EXPECT_EQ(&app, GetDaderudApp());
        EXPECT_EQ(&app, AfxGetModuleState()->m_pCurrentWinApp);
    }
    EXPECT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ(nullptr, GetDaderudApp());
}

TEST(WaitCursor, CountsLiveCursors) {
    EXPECT_EQ(0, CWaitCursor::GetActiveCount());
    {
        CWaitCursor a;
        CWaitCursor b;
        EXPECT_EQ(2, CWaitCursor::GetActiveCount());
    }
    EXPECT_EQ(0, CWaitCursor::GetActiveCount());
}

TEST(MessageFilter, BelongsToTheThreadThatInitialisedOle) {
    AfxOleTerm();
    EXPECT_EQ(nullptr, AfxOleGetMessageFilter());
    ASSERT_EQ(TRUE, AfxOleInit());
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    ASSERT_NE(nullptr, filter);
    EXPECT_TRUE(filter->IsBusyDialogEnabled());
    filter->EnableBusyDialog(FALSE);
    filter->EnableNotRespondingDialog(FALSE);
    AfxOleInit();
    EXPECT_EQ(filter, AfxOleGetMessageFilter()) << "a second init keeps the filter";
    EXPECT_FALSE(AfxOleGetMessageFilter()->IsNotRespondingDialogEnabled());
    std::thread([] { EXPECT_EQ(nullptr, AfxOleGetMessageFilter()); }).join();
    AfxOleTerm();
    EXPECT_EQ(nullptr, AfxOleGetMessageFilter());
}

TEST(CMapOfInts, LooksUpSetsAndRemoves) {
    CMap<int, int, int, int> map;
    int value = -7;
    EXPECT_FALSE(map.Lookup(3, value));
    EXPECT_EQ(-7, value);
    map.SetAt(3, 30);
    map[4] = 40;
    map.SetAt(3, 31);
    EXPECT_TRUE(map.Lookup(3, value));
    EXPECT_EQ(31, value);
    EXPECT_EQ(2, map.GetCount());
    EXPECT_EQ(TRUE, map.RemoveKey(4));
    EXPECT_EQ(FALSE, map.RemoveKey(4));
    EXPECT_EQ(1, map.GetCount());
}

TEST(ExtensionModules, JoinAndLeaveTheResourceChain) {
    AFX_EXTENSION_MODULE m;
    const auto before = AfxGetExtensionModuleNames().size();
    EXPECT_EQ(TRUE, AfxInitExtensionModule(m, u"Test"));
    EXPECT_EQ(FALSE, AfxInitExtensionModule(m, u"Test"));
    ASSERT_EQ(before + 1, AfxGetExtensionModuleNames().size());
    EXPECT_EQ(CString(u"Test"), AfxGetExtensionModuleNames().back());
    AfxTermExtensionModule(m);
    EXPECT_EQ(before, AfxGetExtensionModuleNames().size());
}

}  // namespace
