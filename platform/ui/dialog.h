#pragma once
// CDialog: a dialog built from a registered dialog template.
//
// DoModal finds the template (answering -1 when none is registered under the id, or when the
// dialog is already shown), hands the dialog to the user-interface backend, and answers the
// result the dialog ended with: IDOK, IDCANCEL, or what a handler passed to EndDialog. While it
// is shown the dialog has its window (m_hWnd); its controls are windows found by id.
//
// Initialisation: WM_INITDIALOG calls OnInitDialog, whose default moves the members into the
// controls (UpdateData(FALSE)) and answers TRUE. The OK button (IDOK, also Enter) calls OnOK,
// whose default reads the controls back (UpdateData(TRUE)) and, when that succeeds, ends the
// dialog with IDOK. Cancel (IDCANCEL, also Escape and the close box) calls OnCancel, whose
// default ends the dialog with IDCANCEL and moves nothing.

#include "platform/ui/wnd.h"

class CDialog : public CWnd {
public:
    DECLARE_DYNAMIC(CDialog)

    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ends the modal dialog with this result; DoModal then answers it.
    void EndDialog(int nResult);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    // The template and the parent window given at construction.
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;

    DECLARE_MESSAGE_MAP()
};
