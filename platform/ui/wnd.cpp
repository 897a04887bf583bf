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
    if (Native() != nullptr && Native()->attached == this) {
        Native()->attached = nullptr;
    }
}

NativeWindow* CWnd::Native() const {
    // m_hWnd is null, a live window of the framework (whose destruction clears it) or a
    // top-level handle (which lives as long as the process), so its kind may be read.
    return m_hWnd != nullptr && m_hWnd->HandleKind() == WindowHandleKind::Framework
               ? static_cast<NativeWindow*>(m_hWnd)
               : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    NativeWindow* window = NativeWindowFromHandle(hwnd);
    if (window == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    if (window->attached != nullptr && window->attached != this) {
        return FALSE;
    }
    window->attached = this;
    m_hWnd = window;
    return TRUE;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    switch (WindowHandleKindOf(hWndNew).value_or(WindowHandleKind::Place)) {
        case WindowHandleKind::Framework:
            return SubclassWindow(hWndNew);
        case WindowHandleKind::TopLevel:
            m_hWnd = hWndNew;
            return TRUE;
        case WindowHandleKind::Place:
            break;
    }
    return FALSE;
}

HWND CWnd::Detach() {
    return UnsubclassWindow();
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* pParent) {
    if (pParent == nullptr || pParent->Native() == nullptr) {
        return FALSE;
    }
    return SubclassWindow(pParent->Native()->FindChild(static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    HWND hwnd = m_hWnd;
    if (NativeWindow* window = Native(); window != nullptr && window->attached == this) {
        window->attached = nullptr;
    }
    m_hWnd = nullptr;
    return hwnd;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (Native() == nullptr) {
        return nullptr;
    }
    return CWndFromHandle(Native()->FindChild(id));
}

CWnd* CWnd::GetParent() const {
    if (Native() == nullptr) {
        return nullptr;
    }
    // An owner that is not a window of the framework (a top-level window) has no CWnd here.
    HWND parent = Native()->parent != nullptr ? Native()->parent : Native()->owner;
    return CWndFromHandle(parent);
}

int CWnd::GetDlgCtrlID() const {
    return Native() != nullptr ? Native()->id : 0;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (Native() == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = Native()->enabled ? FALSE : TRUE;
    const bool enable = bEnable != FALSE;
    if (Native()->enabled != enable) {
        Native()->enabled = enable;
        Native()->needsPaint = true;
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return Native() != nullptr && Native()->enabled ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (Native() == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = Native()->visible ? TRUE : FALSE;
    Native()->visible = nCmdShow != SW_HIDE;
    if (Native()->visible) {
        Native()->style |= WS_VISIBLE;
        Native()->needsPaint = true;
        Native()->needsErase = true;
    } else {
        Native()->style &= ~WS_VISIBLE;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return Native() != nullptr && Native()->IsVisibleChain() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    if (Native() == nullptr) {
        return 0;
    }
    DWORD style = Native()->style & ~(WS_VISIBLE | WS_DISABLED);
    if (Native()->visible) {
        style |= WS_VISIBLE;
    }
    if (!Native()->enabled) {
        style |= WS_DISABLED;
    }
    return style;
}

void CWnd::SetWindowText(const CString& text) {
    if (Native() == nullptr) {
        return;
    }
    Native()->text = text;
    Native()->needsPaint = true;
    if (Native()->kind == WindowKind::Edit && Native()->parent != nullptr) {
        ::SendMessage(Native()->parent, WM_COMMAND,
                      MAKEWPARAM(static_cast<unsigned>(Native()->id), EN_CHANGE),
                      reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CWnd::GetWindowText(CString& text) const {
    text = Native() != nullptr ? Native()->text : CString();
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    const CString text = Native() != nullptr ? Native()->text : CString();
    const int count = std::min(text.GetLength(), maxCount - 1);
    std::copy_n(text.GetString(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

int CWnd::GetWindowTextLength() const {
    return Native() != nullptr ? Native()->text.GetLength() : 0;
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
    if (Native() == nullptr) {
        return;
    }
    if (NativeWindow* item = Native()->FindChild(id); item != nullptr && item->IsCheckBox()) {
        item->check = static_cast<int>(nCheck);
        item->needsPaint = true;
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    if (Native() == nullptr) {
        return 0;
    }
    NativeWindow* item = Native()->FindChild(id);
    return item != nullptr && item->IsCheckBox() ? static_cast<UINT>(item->check) : 0;
}

void CWnd::Invalidate(BOOL bErase) {
    if (Native() == nullptr) {
        return;
    }
    Native()->needsPaint = true;
    if (bErase) {
        Native()->needsErase = true;
    }
}

void CWnd::UpdateWindow() {
    if (Native() != nullptr && Native()->needsPaint && Native()->IsVisibleChain()) {
        ::SendMessage(m_hWnd, WM_PAINT);
        if (Native() != nullptr && Native()->needsPaint) {
            DefaultWindowProc(m_hWnd, WM_PAINT, 0, 0);
        }
    }
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (lpRect == nullptr) {
        return;
    }
    *lpRect = RECT{};
    if (Native() != nullptr) {
        lpRect->right = Native()->ClientWidth();
        lpRect->bottom = Native()->ClientHeight();
    }
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect == nullptr) {
        return;
    }
    *lpRect = RECT{};
    if (Native() == nullptr) {
        return;
    }
    RECT r = Native()->rect;
    for (const NativeWindow* p = Native()->parent; p != nullptr && p->parent != nullptr;
         p = p->parent) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    *lpRect = r;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (Native() == nullptr) {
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
    return Native() != nullptr ? DefaultWindowProc(m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (Native() == nullptr) {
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
