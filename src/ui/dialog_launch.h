#pragma once
// CDialogLaunch: the small modal dialog "Launch Visio" (template 21129) that the launch
// sequence shows before it touches Visio when the diagram options ask for it. It tells the user
// that Visio is about to be launched, lets the user cancel, and offers one check box (21000)
// with which the user asks for Visio's add-ons path to be reset.
//
// DoModal answers IDOK (1) for Continue or Enter and IDCANCEL (2) for Cancel, Escape or the
// close box. Continue stores the box into m_reset_addons; Cancel stores nothing, so the member
// keeps its earlier value. Each showing starts with the box set from m_reset_addons.

#include "platform/ui/dialogs.h"

class CDialogLaunch : public CDialog {
public:
    explicit CDialogLaunch(CWnd* pParent = nullptr);
    ~CDialogLaunch() override;

    // Registers the component's templates, then shows the dialog as the platform's dialog does.
    INT_PTR DoModal() override;

    // The check box 21000: 1 ticked, 0 clear. Clear after construction.
    int m_reset_addons;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
