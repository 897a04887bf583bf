#pragma once
// Property sheets and their pages, run as the system runs them.
//
// The pages appear as tabs in the order they were added, each captioned with its template's
// caption (or the caption given at construction). When the sheet opens, its WM_INITDIALOG
// calls OnInitDialog, whose default activates the start page; a derived sheet that does not
// call it gets its start page activated afterwards. Activating a page that has no window yet
// creates it from its template and initialises it (OnInitDialog: UpdateData(FALSE)); then
// OnSetActive runs (its default moves the members in again on every later activation). Leaving
// a page (another tab, or OK) runs OnKillActive, whose default reads the controls back
// (UpdateData(TRUE)); when it answers FALSE the page stays.
//
// OK: OnKillActive of the active page, then OnApply of every page that has a window, in tab
// order (the default calls OnOK); the sheet ends with IDOK. Cancel (also Escape and the close
// box): OnQueryCancel of the active page, then OnReset of every page that has a window (the
// default calls OnCancel); no data moves; the sheet ends with IDCANCEL. A page that was never
// opened has no window and takes part in neither. Help (IDHELP) goes to the sheet's message
// map, else on to the active page; F1 (WM_HELP) goes to the active page and, when it does not
// handle it, on to the sheet. After DoModal no page has a window.

#include <vector>

#include "platform/ui/dialog.h"

// Page flags.
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
// Sheet flags.
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_HASHELP = 0x0200;

// Control ids of the sheet's own windows.
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int ID_APPLY_NOW = 0x3021;

struct PROPSHEETPAGE {
    DWORD dwFlags = 0;
    // The tab caption when dwFlags has PSP_USETITLE.
    CString pszTitle;
};

struct PROPSHEETHEADER {
    // PSH_HASHELP (set by default: the host's help is available) shows the Help button;
    // PSH_NOAPPLYNOW hides the Apply button.
    DWORD dwFlags = PSH_HASHELP;
    UINT nStartPage = 0;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    DECLARE_DYNAMIC(CPropertyPage)

    // nIDCaption, when not 0, names a string resource that replaces the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // A page is shown by its sheet, never on its own: answers -1.
    INT_PTR DoModal() override;

    // The first activation answers TRUE (the window was just initialised); every later one
    // moves the members into the controls again (UpdateData(FALSE)).
    virtual BOOL OnSetActive();
    // Reads the controls back (UpdateData(TRUE)) and answers its result.
    virtual BOOL OnKillActive();
    // The sheet was accepted (called through OnApply); nothing by default.
    void OnOK() override;
    // The sheet was cancelled (called through OnReset); nothing by default.
    void OnCancel() override;
    // Calls OnOK and answers TRUE; FALSE keeps the sheet open.
    virtual BOOL OnApply();
    // Calls OnCancel.
    virtual void OnReset();
    // Answers TRUE; FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // Marks the page changed, which enables the sheet's Apply button.
    void SetModified(BOOL bChanged = TRUE);

    // The tab caption.
    CString GetCaption() const;

    PROPSHEETPAGE m_psp;

private:
    friend class CPropertySheet;
    bool m_bFirstSetActive = true;
    bool m_bModified = false;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
public:
    DECLARE_DYNAMIC(CPropertySheet)

    CPropertySheet();
    // nIDCaption names a string resource.
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(const CString& caption, CWnd* pParentWnd = nullptr,
                            UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    // The page's position, or -1.
    int GetPageIndex(const CPropertyPage* pPage) const;
    // While the sheet is shown: the page on top; before: the start page.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // While the sheet is shown, leaves the active page and activates this one, as the user's
    // click on its tab does (FALSE when the active page refused to be left); before, sets the
    // start page.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(const CString& caption);

    // Answers IDOK, IDCANCEL, or -1 when the sheet cannot be created (no pages, a page whose
    // template is not registered, or the sheet already shown).
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class SheetRequest;
    friend class CPropertyPage;

    NativeWindow* BuildWindows();
    bool ActivatePage(int index);
    bool LeaveActivePage();
    void PressOk();
    void PressCancel();
    void PressApply();
    void EndSheet(int result);
    void UpdateApplyButton();

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    // The base units of every page: the widest of those the pages' templates ask for.
    DialogBaseUnits m_pageUnits;
};
