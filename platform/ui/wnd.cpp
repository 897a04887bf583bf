#include "platform/ui/wnd.h"

#include <algorithm>

#include "platform/ui/ddx.h"
#include "platform/ui/native_window.h"
#include "platform/ui/ui_event.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static constexpr AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static constexpr AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd != nullptr && m_hWnd->attached == this) {
        m_hWnd->attached = nullptr;
    }
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    if (hwnd->attached != nullptr && hwnd->attached != this) {
        return FALSE;
    }
    hwnd->attached = this;
    m_hWnd = hwnd;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* pParent) {
    if (pParent == nullptr || pParent->m_hWnd == nullptr) {
        return FALSE;
    }
    return SubclassWindow(pParent->m_hWnd->FindChild(static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr && hwnd->attached == this) {
        hwnd->attached = nullptr;
    }
    m_hWnd = nullptr;
    return hwnd;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    return CWndFromHandle(m_hWnd->FindChild(id));
}

CWnd* CWnd::GetParent() const {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    HWND parent = m_hWnd->parent != nullptr ? m_hWnd->parent : m_hWnd->owner;
    return CWndFromHandle(parent);
}

int CWnd::GetDlgCtrlID() const {
    return m_hWnd != nullptr ? m_hWnd->id : 0;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = m_hWnd->enabled ? FALSE : TRUE;
    const bool enable = bEnable != FALSE;
    if (m_hWnd->enabled != enable) {
        m_hWnd->enabled = enable;
        m_hWnd->needsPaint = true;
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd != nullptr && m_hWnd->enabled ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = m_hWnd->visible ? TRUE : FALSE;
    m_hWnd->visible = nCmdShow != SW_HIDE;
    if (m_hWnd->visible) {
        m_hWnd->style |= WS_VISIBLE;
        m_hWnd->needsPaint = true;
        m_hWnd->needsErase = true;
    } else {
        m_hWnd->style &= ~WS_VISIBLE;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd != nullptr && m_hWnd->IsVisibleChain() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    if (m_hWnd == nullptr) {
        return 0;
    }
    DWORD style = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED);
    if (m_hWnd->visible) {
        style |= WS_VISIBLE;
    }
    if (!m_hWnd->enabled) {
        style |= WS_DISABLED;
    }
    return style;
}

void CWnd::SetWindowText(const CString& text) {
    if (m_hWnd == nullptr) {
        return;
    }
    m_hWnd->text = text;
    m_hWnd->needsPaint = true;
    if (m_hWnd->kind == WindowKind::Edit && m_hWnd->parent != nullptr) {
        ::SendMessage(m_hWnd->parent, WM_COMMAND,
                      MAKEWPARAM(static_cast<unsigned>(m_hWnd->id), EN_CHANGE),
                      reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CWnd::GetWindowText(CString& text) const {
    text = m_hWnd != nullptr ? m_hWnd->text : CString();
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    const CString text = m_hWnd != nullptr ? m_hWnd->text : CString();
    const int count = std::min(text.GetLength(), maxCount - 1);
    std::copy_n(text.GetString(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

int CWnd::GetWindowTextLength() const {
    return m_hWnd != nullptr ? m_hWnd->text.GetLength() : 0;
}

void CWnd::SetDlgItemText(int id, const CString& text) {
    if (CWnd* item = GetDlgItem(id)) {
        item->SetWindowText(text);
    }
}

UINT CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (CWnd* item = GetDlgItem(id)) {
        item->GetWindowText(text);
    }
    return static_cast<UINT>(text.GetLength());
}

void CWnd::CheckDlgButton(int id, UINT nCheck) {
    if (m_hWnd == nullptr) {
        return;
    }
    if (HWND item = m_hWnd->FindChild(id); item != nullptr && item->IsCheckBox()) {
        item->check = static_cast<int>(nCheck);
        item->needsPaint = true;
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    if (m_hWnd == nullptr) {
        return 0;
    }
    HWND item = m_hWnd->FindChild(id);
    return item != nullptr && item->IsCheckBox() ? static_cast<UINT>(item->check) : 0;
}

void CWnd::Invalidate(BOOL bErase) {
    if (m_hWnd == nullptr) {
        return;
    }
    m_hWnd->needsPaint = true;
    if (bErase) {
        m_hWnd->needsErase = true;
    }
}

void CWnd::UpdateWindow() {
    if (m_hWnd != nullptr && m_hWnd->needsPaint && m_hWnd->IsVisibleChain()) {
        ::SendMessage(m_hWnd, WM_PAINT);
        if (m_hWnd != nullptr && m_hWnd->needsPaint) {
            DefaultWindowProc(m_hWnd, WM_PAINT, 0, 0);
        }
    }
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (lpRect == nullptr) {
        return;
    }
    *lpRect = RECT{};
    if (m_hWnd != nullptr) {
        lpRect->right = m_hWnd->ClientWidth();
        lpRect->bottom = m_hWnd->ClientHeight();
    }
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect == nullptr) {
        return;
    }
    *lpRect = RECT{};
    if (m_hWnd == nullptr) {
        return;
    }
    RECT r = m_hWnd->rect;
    for (HWND p = m_hWnd->parent; p != nullptr && p->parent != nullptr; p = p->parent) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    *lpRect = r;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr) {
        return 0;
    }
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    m_current = saved;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    UINT code = 0;
    UINT id = 0;
    if (message == WM_COMMAND) {
        code = HIWORD(wParam);
        id = LOWORD(wParam);
    } else if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr) {
            return FALSE;
        }
        code = header->code;
        id = static_cast<UINT>(header->idFrom);
    }
    const bool routed = message == WM_COMMAND || message == WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != message) {
                continue;
            }
            if (routed && (e->nCode != code || id < e->nID || id > e->nLastID)) {
                continue;
            }
            LRESULT result = 0;
            if (e->pfn(*this, wParam, lParam, result)) {
                if (pResult != nullptr) {
                    *pResult = result;
                }
                return TRUE;
            }
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd != nullptr ? DefaultWindowProc(m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    ReportUiEvent(bSaveAndValidate ? UiEvent::Kind::ExchangeOut : UiEvent::Kind::ExchangeIn, *this);
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_bModalRunning = false;
}

void CWnd::BeginModalState() {
    m_nModalResult = -1;
    m_bModalRunning = true;
}

void CWnd::OnPaint() {
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    return static_cast<BOOL>(Default());
}
