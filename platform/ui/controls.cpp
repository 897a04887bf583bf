#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/native_window.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

int CButton::GetCheck() const {
    return m_hWnd != nullptr && m_hWnd->IsCheckBox() ? m_hWnd->check : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
    SetButtonCheck(m_hWnd, nCheck);
}

UINT CButton::GetButtonStyle() const {
    return m_hWnd != nullptr ? static_cast<UINT>(m_hWnd->style & 0xFFFF) : 0;
}

namespace {

bool IsCombo(HWND hwnd) {
    return hwnd != nullptr && hwnd->kind == WindowKind::ComboBox;
}

bool InList(HWND hwnd, int index) {
    return index >= 0 && index < static_cast<int>(hwnd->items.size());
}

}  // namespace

int CComboBox::AddString(const CString& text) {
    if (!IsCombo(m_hWnd)) {
        return CB_ERR;
    }
    auto& items = m_hWnd->items;
    auto where = items.end();
    if ((m_hWnd->style & CBS_SORT) != 0) {
        where = std::upper_bound(
            items.begin(), items.end(), text,
            [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    }
    const int index = static_cast<int>(where - items.begin());
    items.insert(where, text);
    if (m_hWnd->curSel >= index) {
        ++m_hWnd->curSel;
    }
    return index;
}

int CComboBox::InsertString(int index, const CString& text) {
    if (!IsCombo(m_hWnd)) {
        return CB_ERR;
    }
    auto& items = m_hWnd->items;
    if (index == -1) {
        index = static_cast<int>(items.size());
    }
    if (index < 0 || index > static_cast<int>(items.size())) {
        return CB_ERR;
    }
    items.insert(items.begin() + index, text);
    if (m_hWnd->curSel >= index) {
        ++m_hWnd->curSel;
    }
    return index;
}

int CComboBox::DeleteString(int index) {
    if (!IsCombo(m_hWnd) || !InList(m_hWnd, index)) {
        return CB_ERR;
    }
    m_hWnd->items.erase(m_hWnd->items.begin() + index);
    if (m_hWnd->curSel == index) {
        m_hWnd->curSel = -1;
    } else if (m_hWnd->curSel > index) {
        --m_hWnd->curSel;
    }
    return static_cast<int>(m_hWnd->items.size());
}

void CComboBox::ResetContent() {
    if (IsCombo(m_hWnd)) {
        m_hWnd->items.clear();
        m_hWnd->curSel = -1;
        m_hWnd->text.Empty();
    }
}

int CComboBox::GetCount() const {
    return IsCombo(m_hWnd) ? static_cast<int>(m_hWnd->items.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const {
    return IsCombo(m_hWnd) ? m_hWnd->curSel : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    if (!IsCombo(m_hWnd)) {
        return CB_ERR;
    }
    m_hWnd->needsPaint = true;
    if (!InList(m_hWnd, index)) {
        m_hWnd->curSel = -1;
        return CB_ERR;
    }
    m_hWnd->curSel = index;
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    text.Empty();
    if (IsCombo(m_hWnd) && InList(m_hWnd, index)) {
        text = m_hWnd->items[static_cast<std::size_t>(index)];
    }
}

int CComboBox::GetLBTextLen(int index) const {
    if (!IsCombo(m_hWnd) || !InList(m_hWnd, index)) {
        return CB_ERR;
    }
    return m_hWnd->items[static_cast<std::size_t>(index)].GetLength();
}

int CComboBox::FindStringExact(int start, const CString& text) const {
    if (!IsCombo(m_hWnd) || m_hWnd->items.empty()) {
        return CB_ERR;
    }
    const int count = static_cast<int>(m_hWnd->items.size());
    const int first = InList(m_hWnd, start) ? start + 1 : 0;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (m_hWnd->items[static_cast<std::size_t>(i)].CompareNoCase(text) == 0) {
            return i;
        }
    }
    return CB_ERR;
}
