#pragma once
// The control classes: CButton (push buttons, check boxes, radio buttons, frames), CEdit,
// CComboBox and CStatic. Each is a CWnd bound to a control window, usually through DDX_Control
// or as the object GetDlgItem hands out; the operations work on that window and do nothing (or
// answer zero, -1 or empty) while the object has no window.

#include <vector>

#include "platform/ui/wnd.h"

class CButton : public CWnd {
public:
    DECLARE_DYNAMIC(CButton)

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; 0 for a window that is not a check box
    // or radio button.
    int GetCheck() const;
    // Sets the state as the program does: no click, no notification. Check boxes take
    // BST_UNCHECKED and BST_CHECKED; three-state boxes also BST_INDETERMINATE.
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
};

class CEdit : public CWnd {
public:
    DECLARE_DYNAMIC(CEdit)
};

class CStatic : public CWnd {
public:
    DECLARE_DYNAMIC(CStatic)
};

class CComboBox : public CWnd {
public:
    DECLARE_DYNAMIC(CComboBox)

    // Adds an entry (in sorted position when the box has CBS_SORT); answers its position.
    int AddString(const CString& text);
    // Inserts at a position (-1: at the end); answers the position, or CB_ERR.
    int InsertString(int index, const CString& text);
    // Answers the number of entries left, or CB_ERR for a position outside the list.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    // The selected position, or CB_ERR (-1) when nothing is selected.
    int GetCurSel() const;
    // Selects the entry; a position outside the list clears the selection and answers CB_ERR.
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // The first entry from start + 1 on (wrapping) equal to text, ignoring case; or CB_ERR.
    int FindStringExact(int start, const CString& text) const;
};
