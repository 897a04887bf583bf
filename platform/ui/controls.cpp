#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/native_window.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

int CButton::GetCheck() const {
    return Native() != nullptr && Native()->IsCheckBox() ? Native()->check : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
    SetButtonCheck(Native(), nCheck);
}

UINT CButton::GetButtonStyle() const {
    return Native() != nullptr ? static_cast<UINT>(Native()->style & 0xFFFF) : 0;
}

namespace {

bool IsCombo(const NativeWindow* hwnd) {
    return hwnd != nullptr && hwnd->kind == WindowKind::ComboBox;
}

bool InList(const NativeWindow* hwnd, int index) {
    return index >= 0 && index < static_cast<int>(hwnd->items.size());
}

}  // namespace

int CComboBox::AddString(const CString& text) {
    if (!IsCombo(Native())) {
        return CB_ERR;
    }
    auto& items = Native()->items;
    auto where = items.end();
    if ((Native()->style & CBS_SORT) != 0) {
        where = std::upper_bound(
            items.begin(), items.end(), text,
            [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    }
    const int index = static_cast<int>(where - items.begin());
    items.insert(where, text);
    if (Native()->curSel >= index) {
        ++Native()->curSel;
    }
    return index;
}

int CComboBox::InsertString(int index, const CString& text) {
    if (!IsCombo(Native())) {
        return CB_ERR;
    }
    auto& items = Native()->items;
    if (index == -1) {
        index = static_cast<int>(items.size());
    }
    if (index < 0 || index > static_cast<int>(items.size())) {
        return CB_ERR;
    }
    items.insert(items.begin() + index, text);
    if (Native()->curSel >= index) {
        ++Native()->curSel;
    }
    return index;
}

int CComboBox::DeleteString(int index) {
    if (!IsCombo(Native()) || !InList(Native(), index)) {
        return CB_ERR;
    }
    Native()->items.erase(Native()->items.begin() + index);
    if (Native()->curSel == index) {
        Native()->curSel = -1;
    } else if (Native()->curSel > index) {
        --Native()->curSel;
    }
    return static_cast<int>(Native()->items.size());
}

void CComboBox::ResetContent() {
    if (IsCombo(Native())) {
        Native()->items.clear();
        Native()->curSel = -1;
        Native()->text.Empty();
    }
}

int CComboBox::GetCount() const {
    return IsCombo(Native()) ? static_cast<int>(Native()->items.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const {
    return IsCombo(Native()) ? Native()->curSel : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    if (!IsCombo(Native())) {
        return CB_ERR;
    }
    Native()->needsPaint = true;
    if (!InList(Native(), index)) {
        Native()->curSel = -1;
        return CB_ERR;
    }
    Native()->curSel = index;
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    text.Empty();
    if (IsCombo(Native()) && InList(Native(), index)) {
        text = Native()->items[static_cast<std::size_t>(index)];
    }
}

int CComboBox::GetLBTextLen(int index) const {
    if (!IsCombo(Native()) || !InList(Native(), index)) {
        return CB_ERR;
    }
    return Native()->items[static_cast<std::size_t>(index)].GetLength();
}

int CComboBox::FindStringExact(int start, const CString& text) const {
    if (!IsCombo(Native()) || Native()->items.empty()) {
        return CB_ERR;
    }
    const int count = static_cast<int>(Native()->items.size());
    const int first = InList(Native(), start) ? start + 1 : 0;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (Native()->items[static_cast<std::size_t>(i)].CompareNoCase(text) == 0) {
            return i;
        }
    }
    return CB_ERR;
}
