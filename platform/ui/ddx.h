#pragma once
// Dialog data exchange: the DDX_ functions that a DoDataExchange calls, one per bound control,
// in the order the exchange should run. With m_bSaveAndValidate FALSE they move the members into
// the controls; with TRUE they read the controls back into the members.
//
// A DDX_ function whose control id the window does not have throws CNotSupportedException: the
// class and its template disagree, which is a programming error. Validation failures call
// Fail(), which throws CUserException; UpdateData catches it and answers FALSE.

#include "platform/afx/cstring.h"
#include "platform/afx/exceptions.h"
#include "platform/ui/ui_types.h"

class CWnd;

// Thrown to stop a data exchange after a validation failure that the user has been told about.
class CUserException : public CException {
public:
    CUserException();
};

class NativeWindow;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with this id of the dialog; throws CNotSupportedException when it has none.
    NativeWindow* PrepareCtrl(int nIDC);
    NativeWindow* PrepareEditCtrl(int nIDC);
    // Stops the exchange: throws CUserException.
    [[noreturn]] void Fail();

    // The id of the control that was prepared last.
    int m_idLastControl = 0;
};

// A check box's state: BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2. A member outside
// 0 to 2 shows the box clear.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A control's text (an edit field, a static text, a combo box's text).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A combo box's selected position. A position outside the list shows no selection; no
// selection reads back as -1.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds a control object to the control, so that its messages (WM_PAINT among them) reach the
// object; a control object that already has a window is left as it is.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
