/*
 * Supplies a page's default answers as its sheet activates, leaves, applies or cancels it. Data
 * moves through UpdateData, into the controls on reactivation and out on leaving. The page calls
 * its sheet back through m_pSheet, null outside a sheet.
 */
#include "platform/ui/dialog_template.h"
#include "platform/ui/property_sheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    m_psp.dwFlags = PSP_HASHELP;
    if (nIDCaption != 0) {
        // The flag is set only when the string loads, so a missing resource leaves GetCaption with
        // the template's caption.
        if (auto caption = LoadStringResource(nIDCaption)) {
            m_psp.pszTitle = *caption;
            m_psp.dwFlags |= PSP_USETITLE;
        }
    }
}

// Keeps the sheet from holding a dangling pointer.
CPropertyPage::~CPropertyPage() {
    if (m_pSheet != nullptr) {
        m_pSheet->RemovePage(this);
    }
}

INT_PTR CPropertyPage::DoModal() {
    return -1;
}

BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive) {
        m_bFirstSetActive = false;
        return TRUE;
    }
    return UpdateData(FALSE);
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged != FALSE;
    if (m_pSheet != nullptr) {
        m_pSheet->UpdateApplyButton();
    }
}

CString CPropertyPage::GetCaption() const {
    if ((m_psp.dwFlags & PSP_USETITLE) != 0) {
        return m_psp.pszTitle;
    }
    const DialogTemplate* t = FindDialogTemplate(GetTemplateId());
    return t != nullptr ? CString(t->caption) : CString();
}
