#include "platform/ui/ddx.h"

#include "platform/ui/controls.h"
#include "platform/ui/native_window.h"

CUserException::CUserException() : CException(u"The data exchange was stopped.") {}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

NativeWindow* CDataExchange::PrepareCtrl(int nIDC) {
    NativeWindow* dialog = m_pDlgWnd != nullptr ? m_pDlgWnd->Native() : nullptr;
    NativeWindow* control = dialog != nullptr ? dialog->FindChild(nIDC) : nullptr;
    if (control == nullptr) {
        CString message;
        message.Format(u"Data exchange names control %d, which the dialog does not have.", nIDC);
        throw CNotSupportedException(message);
    }
    m_idLastControl = nIDC;
    return control;
}

NativeWindow* CDataExchange::PrepareEditCtrl(int nIDC) {
    return PrepareCtrl(nIDC);
}

void CDataExchange::Fail() {
    throw CUserException();
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    NativeWindow* control = pDX->PrepareCtrl(nIDC);
    if (!control->IsCheckBox()) {
        throw CNotSupportedException(u"DDX_Check names a control that is not a check box.");
    }
    if (pDX->m_bSaveAndValidate) {
        value = control->check;
    } else {
        if (value < BST_UNCHECKED || value > BST_INDETERMINATE) {
            value = BST_UNCHECKED;
        }
        SetButtonCheck(control, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    NativeWindow* control = pDX->PrepareEditCtrl(nIDC);
    CWnd* wnd = CWndFromHandle(control);
    if (pDX->m_bSaveAndValidate) {
        wnd->GetWindowText(value);
    } else {
        wnd->SetWindowText(value);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    NativeWindow* control = pDX->PrepareCtrl(nIDC);
    if (control->kind != WindowKind::ComboBox) {
        throw CNotSupportedException(u"DDX_CBIndex names a control that is not a combo box.");
    }
    if (pDX->m_bSaveAndValidate) {
        index = control->curSel;
    } else {
        const bool inList = index >= 0 && index < static_cast<int>(control->items.size());
        control->curSel = inList ? index : -1;
        control->needsPaint = true;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.Native() != nullptr) {
        return;
    }
    NativeWindow* control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control)) {
        throw CNotSupportedException(u"DDX_Control could not bind the control object.");
    }
}
