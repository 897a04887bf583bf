// A busy server: its "retry later" answers are retried, and the OLE message filter decides
// whether the user is asked to keep waiting.

#include "platform/afx/message_filter.h"
#include "platform/afx/settings.h"
#include "tests/platform/com/com_runtime_fixture.h"
#include "tests/support/test_ui.h"

namespace {

using namespace com_test;

const CString kQuestion(
    u"This action cannot be completed because the other program is busy.\n\n"
    u"Do you want to keep waiting for it?");

class BusyServerTest : public ComRuntimeTest {
protected:
    void TearDown() override {
        AfxOleTerm();
        ComRuntimeTest::TearDown();
    }
    HRESULT ReadPid(IDispatch* app) {
        CComVariant result;
        return Call(app, u"Pid", DISPATCH_PROPERTYGET, {}, &result);
    }

    daderud_test::TestUi m_ui;  // any message box nobody expects fails the test
};

TEST_F(BusyServerTest, RetriedUntilFreeWithoutAskingWhenTheDialogIsOff) {
    AfxOleInit();
    AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
    StartServer({"--busy=3"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_EQ(S_OK, ReadPid(app.get()));
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(BusyServerTest, RejectedWhenTheTimeIsUpAndNobodyIsAsked) {
    ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
    StartServer({"--busy=1000000"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    // No message filter on the thread at all, then one with its dialog switched off.
    EXPECT_EQ(RPC_E_CALL_REJECTED, ReadPid(app.get()));
    AfxOleInit();
    AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
    EXPECT_EQ(RPC_E_CALL_REJECTED, ReadPid(app.get()));
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(BusyServerTest, TheUserKeepsWaitingUntilTheServerIsFree) {
    ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
    AfxOleInit();  // the busy dialog is on
    StartServer({"--busy=2"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    m_ui.ExpectMessage(kQuestion, IDYES);
    m_ui.ExpectMessage(kQuestion, IDYES);
    EXPECT_EQ(S_OK, ReadPid(app.get()));
    ASSERT_EQ(2u, m_ui.Boxes().size());
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, m_ui.Boxes()[0].type);
}

TEST_F(BusyServerTest, TheUserGivesUp) {
    ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
    AfxOleInit();
    StartServer({"--busy=5"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    m_ui.ExpectMessage(kQuestion, IDNO);
    EXPECT_EQ(RPC_E_CALL_REJECTED, ReadPid(app.get()));
    EXPECT_EQ(1u, m_ui.Boxes().size());
}

}  // namespace
