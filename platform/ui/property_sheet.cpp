/*
 * Shows a set of property pages as one modal dialog with a tab control and shared buttons. DoModal
 * hands a SheetRequest to the backend, whose Create call builds the frame, the tabs and the
 * buttons and then sends WM_INITDIALOG, which activates the start page. A page's window is built
 * when the page is first activated and is afterwards only hidden and shown. DefWindowProc turns
 * button clicks and tab notifications into leaving, applying, resetting or switching pages. The
 * index m_nActive ties this together: it is -1 while no page is active, and it matches the tab's
 * entries because both lists keep the same order.
 */
#include "platform/ui/property_sheet.h"

#include <algorithm>

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/modal_request.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_event.h"

// The modal showing of a property sheet.
class SheetRequest : public ModalRequest {
public:
    explicit SheetRequest(CPropertySheet& sheet) : ModalRequest(sheet), m_sheet(sheet) {}

    UINT TemplateId() const override { return 0; }

    CString Caption() const override {
        return m_root != nullptr ? m_root->text : m_sheet.m_strCaption;
    }

    // Works once per request. True means that the windows were built, even if a handler has
    // already ended the sheet during initialisation.
    bool Create() override {
        if (m_root != nullptr) {
            return false;
        }
        // The rectangle stays empty here; BuildWindows sets it after measuring the pages.
        m_root = std::make_unique<NativeWindow>(
            WindowKind::Dialog, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
            0, m_sheet.m_strCaption, RECT{});
        if (m_sheet.m_pParentWnd != nullptr) {
            m_root->owner = m_sheet.m_pParentWnd->m_hWnd;
        }
        // Must come before WM_INITDIALOG goes out, since HandleInitDialog and EndSheet both
        // consult ContinueModal.
        m_sheet.BeginModalState();
        // Attaching comes before BuildWindows, which adds its children to the sheet's own window,
        // and before WM_INITDIALOG, which has to reach the sheet's message map.
        m_sheet.SubclassWindow(m_root.get());
        m_sheet.BuildWindows();
        ::SendMessage(m_root.get(), WM_INITDIALOG, 0, 0);
        return true;
    }

private:
    // The same object that the base class keeps as a CWnd, held here by its own type to reach the
    // sheet's members.
    CPropertySheet& m_sheet;
};

namespace {

// The margin and the tab height are fixed pixels; unlike the buttons, they do not scale with the
// pages' font.
constexpr int kMargin = 7;
constexpr int kTabHeight = 21;

// The sheet's buttons, 50 by 14 dialog units 4 apart, in the units of its pages' font (75 by
// 23 pixels, 6 apart, in the framework's own metrics).
struct ButtonMetrics {
    int width = 75;
    int height = 23;
    int gap = 6;
};

ButtonMetrics ButtonsIn(const DialogBaseUnits& units) {
    // Half the divisor is added to round to the nearest pixel. With base units of 6 by 13, the
    // height is (14 * 13 + 4) / 8 = 23, where plain division would give 22.
    return ButtonMetrics{(50 * units.cx + 2) / 4, (14 * units.cy + 4) / 8, (4 * units.cx + 2) / 4};
}

std::unique_ptr<NativeWindow> MakeButton(int id, const char16_t* text, DWORD type, int x, int y,
                                         const ButtonMetrics& size) {
    return std::make_unique<NativeWindow>(
        WindowKind::Button, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, 0, CString(text),
        RECT{x, y, x + size.width, y + size.height});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPropertySheet

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd) {
    // A caption id without a string resource gives an empty caption.
    m_strCaption = LoadStringResource(nIDCaption).value_or(CString());
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(const CString& caption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(caption), m_pParentWnd(pParentWnd) {
    m_psh.nStartPage = iSelectPage;
}

// The sheet does not own its pages. They only lose their pointer back to it, so every page still
// listed must be alive at this point.
CPropertySheet::~CPropertySheet() {
    for (CPropertyPage* page : m_pages) {
        page->m_pSheet = nullptr;
    }
}

// Ignores null and a page that is already in the sheet. While the sheet is shown, the new caption
// goes to the end of the tabs as the page goes to the end of the list, which keeps both indexes
// equal.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (pPage == nullptr || GetPageIndex(pPage) >= 0) {
        return;
    }
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (Native() != nullptr) {
        if (NativeWindow* tab = Native()->FindChild(AFX_IDC_TAB_CONTROL)) {
            tab->items.push_back(pPage->GetCaption());
        }
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    // A page that is not in the sheet has index -1, which the other overload ignores.
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) {
        return;
    }
    CPropertyPage* page = m_pages[static_cast<std::size_t>(nPage)];
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (Native() != nullptr) {
        if (NativeWindow* tab = Native()->FindChild(AFX_IDC_TAB_CONTROL)) {
            tab->items.erase(tab->items.begin() + nPage);
        }
        // Keeps m_nActive on the same page: with page 2 active, removing page 0 makes it 1.
        // Removing the active page leaves none active, and no other page is chosen in its place.
        if (nPage == m_nActive) {
            m_nActive = -1;
        } else if (nPage < m_nActive) {
            --m_nActive;
        }
    }
}

// Answers null for any index out of range, so callers can pass m_nActive without checking it for
// -1 first.
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    if (nPage < 0 || nPage >= GetPageCount()) {
        return nullptr;
    }
    return m_pages[static_cast<std::size_t>(nPage)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Before the sheet is shown, this is the requested start page, which is not yet limited to the
// number of pages.
int CPropertySheet::GetActiveIndex() const {
    if (Native() != nullptr) {
        return m_nActive;
    }
    return static_cast<int>(m_psh.nStartPage);
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

// Without a window it only records the start page. With one, the active page may refuse to be
// left, and then nothing changes. Choosing the page that is already active succeeds without
// notifying it.
BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) {
        return FALSE;
    }
    if (Native() == nullptr) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) {
        return TRUE;
    }
    if (!LeaveActivePage()) {
        return FALSE;
    }
    return ActivatePage(nPage) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(const CString& caption) {
    m_strCaption = caption;
    if (Native() != nullptr) {
        SetWindowText(caption);
    }
}

// Answers -1 without asking the backend when the sheet is already shown, has no pages, or has a
// page without a template.
INT_PTR CPropertySheet::DoModal() {
    if (Native() != nullptr || m_pages.empty()) {
        return -1;
    }
    for (CPropertyPage* page : m_pages) {
        // BuildWindows uses each page's template without testing it for null, so all of them are
        // checked before any window exists.
        if (FindDialogTemplate(page->GetTemplateId()) == nullptr) {
            return -1;
        }
    }
    INT_PTR result = -1;
    {
        // The inner block ends the request, and with it the windows, before the page state is
        // reset below. The caption has to be read inside it, while the request still exists.
        SheetRequest request(*this);
        result = GetUiBackend().RunModal(request);
        TranscriptEntry entry;
        entry.kind = TranscriptEntry::Kind::Dialog;
        entry.text = request.Caption();
        entry.answer = static_cast<int>(result);
        RecordInTranscripts(entry);
    }
    // Prepares the same sheet and page objects for another showing; a stale m_nActive would keep
    // the start page from being activated.
    m_nActive = -1;
    for (CPropertyPage* page : m_pages) {
        page->m_bFirstSetActive = true;
        page->m_bModified = false;
    }
    return result;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) {
    ReportUiEvent(UiEvent::Kind::Init, *this);
    const BOOL result = OnInitDialog();
    // Steps in when OnInitDialog has left no page active, unless the sheet was ended in the
    // meantime.
    if (m_nActive < 0 && ContinueModal()) {
        ActivatePage(std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1));
    }
    return result;
}

BOOL CPropertySheet::OnInitDialog() {
    if (m_nActive < 0 && !m_pages.empty()) {
        // A start page beyond the end falls back to the last one: 5 in a sheet of three pages
        // activates page 2.
        ActivatePage(std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1));
    }
    return TRUE;
}

// Measures the pages in two passes, because no size can be computed before the common base units
// are known. Needs the sheet to be attached to its window, and a template for every page.
NativeWindow* CPropertySheet::BuildWindows() {
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<CString> captions;
    bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
    // The pages share one set of base units, in which each of them fits its texts.
    m_pageUnits = DialogBaseUnits{0, 0};
    for (CPropertyPage* page : m_pages) {
        const DialogBaseUnits units =
            GetUiBackend().GetDialogBaseUnits(*FindDialogTemplate(page->GetTemplateId()));
        // Width and height are maximised separately: pages with 6 by 13 and 7 by 12 share 7 by 13.
        m_pageUnits.cx = std::max(m_pageUnits.cx, units.cx);
        m_pageUnits.cy = std::max(m_pageUnits.cy, units.cy);
    }
    const ButtonMetrics buttonSize = ButtonsIn(m_pageUnits);
    for (CPropertyPage* page : m_pages) {
        const DialogTemplate* t = FindDialogTemplate(page->GetTemplateId());
        // Mapped from the origin, so right and bottom are the page's width and height.
        const RECT r = MapDialogRect(m_pageUnits, 0, 0, t->cx, t->cy);
        pageWidth = std::max<int>(pageWidth, r.right);
        pageHeight = std::max<int>(pageHeight, r.bottom);
        captions.push_back(page->GetCaption());
        // One page that offers help is enough to give the whole sheet a Help button.
        help = help || (page->m_psp.dwFlags & PSP_HASHELP) != 0;
    }
    // For a page 200 pixels high this is 7 + 21 + 200 + 7 = 235, which puts the buttons at 242.
    const int tabBottom = kMargin + kTabHeight + pageHeight + kMargin;
    auto tab = std::make_unique<NativeWindow>(
        WindowKind::Tab, AFX_IDC_TAB_CONTROL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, CString(),
        RECT{kMargin, kMargin, kMargin + pageWidth + 2 * kMargin, tabBottom});
    tab->items = captions;
    Native()->AddChild(std::move(tab));

    // A margin on each side of the page inside the tab control, and another on each side of the
    // tab control: a page of 300 gives a width of 328.
    const int width = pageWidth + 4 * kMargin;
    const int buttonsY = tabBottom + kMargin;
    std::vector<std::pair<int, const char16_t*>> buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    if ((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0) {
        buttons.push_back({ID_APPLY_NOW, u"&Apply"});
    }
    if (help) {
        buttons.push_back({IDHELP, u"Help"});
    }
    // Aligns the row to the right. There is one gap fewer than there are buttons, so one is added
    // back: at width 328, three buttons of 75 with gaps of 6 start at 84 and end at 321, one
    // margin from the edge.
    int x = width - kMargin -
            static_cast<int>(buttons.size()) * (buttonSize.width + buttonSize.gap) + buttonSize.gap;
    for (const auto& [id, text] : buttons) {
        NativeWindow* b = Native()->AddChild(MakeButton(
            id, text, id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, x, buttonsY, buttonSize));
        // Nothing is modified yet; UpdateApplyButton enables the button later.
        if (id == ID_APPLY_NOW) {
            b->enabled = false;
        }
        x += buttonSize.width + buttonSize.gap;
    }
    Native()->rect = RECT{0, 0, width, buttonsY + buttonSize.height + kMargin};
    return Native();
}

// Does not ask the previous page whether it may be left; callers that switch pages call
// LeaveActivePage first. Answers false when the index is out of range, the sheet has no window, or
// the page's window cannot be set up.
bool CPropertySheet::ActivatePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (page == nullptr || Native() == nullptr) {
        return false;
    }
    if (page->Native() == nullptr) {
        const DialogTemplate* t = FindDialogTemplate(page->GetTemplateId());
        if (t == nullptr) {
            return false;
        }
        // Uses the shared units rather than the page's own, so the page fits the area that
        // BuildWindows measured.
        auto window = CreateDialogWindow(*t, true, m_pageUnits);
        const RECT r = MapDialogRect(m_pageUnits, 0, 0, t->cx, t->cy);
        const int left = 2 * kMargin;
        const int top = kMargin + kTabHeight;
        window->rect = RECT{left, top, left + r.right, top + r.bottom};
        // The page stays hidden until OnSetActive has run. The field and the style bit are cleared
        // together, since the field was derived from the bit only at construction.
        window->visible = false;
        window->style &= ~WS_VISIBLE;
        NativeWindow* hwnd = Native()->AddChild(std::move(window));
        page->m_bFirstSetActive = true;
        // Attached before WM_INITDIALOG is sent, so that the page's own handlers see it.
        page->SubclassWindow(hwnd);
        ::SendMessage(hwnd, WM_INITDIALOG, 0, 0);
        // The initialisation handlers can run any code, so both windows are checked again before
        // they are used.
        if (page->Native() == nullptr || Native() == nullptr) {
            return false;
        }
    }
    ReportUiEvent(UiEvent::Kind::SetActive, *page);
    // Runs before m_nActive changes, so a handler that asks for the active page still gets the
    // previous one.
    page->OnSetActive();
    if (CPropertyPage* previous = GetPage(m_nActive); previous != nullptr && previous != page) {
        previous->ShowWindow(SW_HIDE);
    }
    page->ShowWindow(SW_SHOW);
    m_nActive = index;
    // Keeps the selected tab in step when the switch came from code and not from the tab control.
    if (NativeWindow* tab = Native()->FindChild(AFX_IDC_TAB_CONTROL)) {
        tab->curSel = index;
    }
    return true;
}

// True when the page agrees or no page is active. It changes no state itself, so after a refusal
// the page simply stays active.
bool CPropertySheet::LeaveActivePage() {
    CPropertyPage* page = GetPage(m_nActive);
    if (page == nullptr || page->Native() == nullptr) {
        return true;
    }
    ReportUiEvent(UiEvent::Kind::KillActive, *page);
    return page->OnKillActive() != FALSE;
}

void CPropertySheet::PressOk() {
    if (!LeaveActivePage()) {
        return;
    }
    // Walks a copy, because OnApply may add or remove pages. A page without a window was never
    // opened and has nothing to apply. The first refusal keeps the sheet open, though pages before
    // it have already applied.
    for (CPropertyPage* page : std::vector<CPropertyPage*>(m_pages)) {
        if (page->Native() == nullptr) {
            continue;
        }
        ReportUiEvent(UiEvent::Kind::Ok, *page);
        if (!page->OnApply()) {
            return;
        }
    }
    EndSheet(IDOK);
}

void CPropertySheet::PressCancel() {
    // Only the active page can refuse. It is not asked through LeaveActivePage, so input that
    // fails its checks does not prevent cancelling.
    if (CPropertyPage* page = GetPage(m_nActive); page != nullptr && !page->OnQueryCancel()) {
        return;
    }
    for (CPropertyPage* page : std::vector<CPropertyPage*>(m_pages)) {
        if (page->Native() == nullptr) {
            continue;
        }
        ReportUiEvent(UiEvent::Kind::Cancel, *page);
        page->OnReset();
    }
    EndSheet(IDCANCEL);
}

// Applies like PressOk but leaves the sheet open. Each page's modified mark is cleared right after
// it succeeds, so a refusal leaves the marks of that page and of those after it.
void CPropertySheet::PressApply() {
    if (!LeaveActivePage()) {
        return;
    }
    for (CPropertyPage* page : std::vector<CPropertyPage*>(m_pages)) {
        if (page->Native() == nullptr) {
            continue;
        }
        ReportUiEvent(UiEvent::Kind::Ok, *page);
        if (!page->OnApply()) {
            return;
        }
        page->m_bModified = false;
    }
    // LeaveActivePage told this page that it was being left; as it stays in front, it is now told
    // that it is active again.
    if (CPropertyPage* page = GetPage(m_nActive)) {
        ReportUiEvent(UiEvent::Kind::SetActive, *page);
        page->OnSetActive();
    }
    UpdateApplyButton();
}

void CPropertySheet::EndSheet(int result) {
    // Once the modal state has ended, further calls do nothing, so the end is reported once and
    // the first result stands.
    if (!ContinueModal()) {
        return;
    }
    ReportUiEvent(UiEvent::Kind::End, *this, result);
    EndModalLoop(result);
}

void CPropertySheet::UpdateApplyButton() {
    if (Native() == nullptr) {
        return;
    }
    // The button does not exist under PSH_NOAPPLYNOW.
    if (NativeWindow* apply = Native()->FindChild(ID_APPLY_NOW)) {
        apply->enabled = std::any_of(m_pages.begin(), m_pages.end(),
                                     [](const CPropertyPage* p) { return p->m_bModified; });
    }
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDOK:
                PressOk();
                return 0;
            case IDCANCEL:
                PressCancel();
                return 0;
            case ID_APPLY_NOW:
                PressApply();
                return 0;
            case IDHELP:
                // The sheet has no help of its own, so the click is passed on unchanged to the
                // active page.
                if (CPropertyPage* page = GetPage(m_nActive)) {
                    page->SendMessage(WM_COMMAND, wParam, lParam);
                }
                return 0;
            default:
                break;
        }
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == AFX_IDC_TAB_CONTROL) {
            if (header->code == TCN_SELCHANGING) {
                // The answer is reversed: TRUE to TCN_SELCHANGING forbids the change of tab.
                return LeaveActivePage() ? FALSE : TRUE;
            }
            const NativeWindow* tab = NativeWindowFromHandle(header->hwndFrom);
            if (header->code == TCN_SELCHANGE && tab != nullptr) {
                // The old page already agreed during TCN_SELCHANGING, so it is not asked again.
                // The sender must have stored the new selection in curSel before this
                // notification.
                ActivatePage(tab->curSel);
                return 0;
            }
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
