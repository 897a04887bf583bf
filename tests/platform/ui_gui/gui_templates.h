#pragma once
// The dialog of the GUI backend's own tests: a label with a mnemonic before an edit field, a
// check box and a push button with mnemonics, a list, and OK and Cancel; the push button opens
// a second dialog owned by the first. The dialog records the pushes of its button and moves
// its edit field and check box to and from its members.

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"

namespace gui_test {

using namespace rc;

constexpr UINT kKeysDialogId = 950;
constexpr UINT kInnerDialogId = 951;

constexpr int kNameLabel = 301;
constexpr int kNameEdit = 302;
constexpr int kRemember = 303;
constexpr int kGo = 304;
constexpr int kList = 305;

constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr const char16_t* kEntries[] = {u"One", u"Two", u"Three"};

constexpr DialogControl kKeysControls[] = {
    LText(kNameLabel, u"&Name:", 7, 9, 30, 8),
    EditText(kNameEdit, 40, 7, 80, 12),
    AutoCheckBox(kRemember, u"&Remember", 7, 24, 80, 10),
    ComboBox(kList, 7, 38, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL, kEntries),
    PushButton(kGo, u"&Go", 100, 38, 50, 14),
    DefPushButton(IDOK, u"OK", 40, 60, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 100, 60, 50, 14),
};
constexpr DialogTemplate kKeysDialog{kKeysDialogId,    u"Keys", kModal,       0, 0, 0, 160, 80,
                                     u"MS Sans Serif", 8,       kKeysControls};

constexpr DialogControl kInnerControls[] = {
    DefPushButton(IDOK, u"OK", 7, 7, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 60, 7, 50, 14),
};
constexpr DialogTemplate kInnerDialog{kInnerDialogId,   u"Inner", kModal,        0, 0, 0, 117, 28,
                                      u"MS Sans Serif", 8,        kInnerControls};

class CKeysDialog : public CDialog {
public:
    CKeysDialog() : CDialog(kKeysDialogId) {}

    CString m_name;
    int m_remember = 0;
    int m_list = -1;
    int m_goes = 0;
    INT_PTR m_innerResult = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kNameEdit, m_name);
        DDX_Check(pDX, kRemember, m_remember);
        DDX_CBIndex(pDX, kList, m_list);
    }
    afx_msg void OnGo() {
        ++m_goes;
        CDialog inner(kInnerDialogId, this);
        m_innerResult = inner.DoModal();
    }

    DECLARE_MESSAGE_MAP()
};

}  // namespace gui_test
