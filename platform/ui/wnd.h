#pragma once
// CWnd: the class library's window object. It wraps a window handle (m_hWnd, null while no
// window exists), offers the window operations the component calls (enabling, texts, showing,
// invalidation, rectangles, child lookup by id), runs data exchange (UpdateData with
// DoDataExchange), and routes the window's messages through its message map.
//
// A CWnd attaches to a window when the framework creates the window for it (dialogs, pages,
// sheets) or when it subclasses an existing control (SubclassWindow, DDX_Control); when the
// window is destroyed the CWnd is left without a handle and can be attached again later. The
// window operations do nothing (and answer zero or empty) while there is no window.
//
// Attach also takes a top-level window of the window system (platform/win/window.h), such as
// another program's main window, so that the CWnd can stand as the parent, and so the owner, of
// a dialog or sheet; such a window is an owner only: the window operations treat it as no
// window, its messages do not come here, and GetParent of what it owns answers null.

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/ui/message_map.h"
#include "platform/ui/ui_types.h"

class CDataExchange;
class NativeWindow;

class CWnd : public CObject {
public:
    DECLARE_DYNAMIC(CWnd)

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The framework's window of m_hWnd, or null while there is none or when m_hWnd is a
    // top-level window attached as an owner.
    NativeWindow* Native() const;

    // Attaching to an existing window of the framework, so that its messages come to this
    // object; FALSE for any other handle, or when this object has a window already.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* pParent);
    HWND UnsubclassWindow();
    // A window of the framework is attached as SubclassWindow attaches it; a top-level window
    // of the window system is held as an owner only. FALSE for any other handle, or when this
    // object has a window already. Detach lets go of either and answers its handle.
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // Children and parent.
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    int GetDlgCtrlID() const;

    // State.
    // Answers nonzero when the window was disabled before the call.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // Answers nonzero when the window was visible before the call.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    DWORD GetStyle() const;

    // Text.
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPWSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const CString& text);
    UINT GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT nCheck);
    UINT IsDlgButtonChecked(int id) const;

    // Painting: Invalidate marks the whole client area for repainting (with its background
    // erased first when bErase is TRUE); the window is painted when the user interface next
    // updates, or at once by UpdateWindow.
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    void GetClientRect(LPRECT lpRect) const;
    // The window's rectangle in the client coordinates of its top-level window.
    void GetWindowRect(LPRECT lpRect) const;

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the message map; answers FALSE when no entry handles it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled.
    LRESULT Default();

    // Data exchange between the object's members and its controls: DoDataExchange runs with
    // m_bSaveAndValidate = bSaveAndValidate. Answers FALSE when a validation failed (the
    // exchange then stops) or when there is no window to exchange with.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // The modal state of a dialog or sheet that this object runs.
    BOOL ContinueModal() const { return m_bModalRunning ? TRUE : FALSE; }
    virtual void EndModalLoop(int nResult);
    int GetModalResult() const { return m_nModalResult; }
    void BeginModalState();

    // Default handlers, for maps that name them.
    afx_msg void OnPaint();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    CurrentMessage m_current;
    bool m_bModalRunning = false;
    int m_nModalResult = -1;
};
