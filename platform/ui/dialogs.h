#pragma once
// Everything a dialog class of the component needs: windows and controls, dialogs, property
// sheets and pages, data exchange, message maps, painting, the colour dialog, the help call and
// dialog templates.
//
// A dialog class of the component:
//
//     class CDialogLaunch : public CDialog {
//     public:
//         CDialogLaunch(CWnd* pParent = nullptr) : CDialog(21129, pParent) {}
//         int m_reset_addons = 0;
//     protected:
//         void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 21000, m_reset_addons);
//         } afx_msg void OnSomething(); DECLARE_MESSAGE_MAP()
//     };
//     BEGIN_MESSAGE_MAP(CDialogLaunch, CDialog)
//         ON_BN_CLICKED(21000, &CDialogLaunch::OnSomething)
//     END_MESSAGE_MAP()
//
// and a test plays it with the headless user (tests/support/test_ui.h):
//
//     ui.ExpectModal<CDialogLaunch>([](auto& d) { d.Check(21000); return IDOK; });
//     EXPECT_EQ(dlg.DoModal(), IDOK);

#include "platform/ui/color_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/help_wrapper.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/wnd.h"
