#pragma once
// Message maps: static tables of (message, notification code, control id, handler) that route a
// window's messages to member functions, searched from the most derived class to CWnd.
//
// A class declares DECLARE_MESSAGE_MAP() in its body and defines its table in one source file:
//
//     BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//         ON_BN_CLICKED(1050, &CMyDialog::OnColor)
//         ON_COMMAND(IDHELP, &CMyDialog::OnHelp)
//         ON_WM_HELPINFO()
//         ON_WM_PAINT()
//     END_MESSAGE_MAP()
//
// Each entry holds a thunk made for its handler, so a handler of the wrong signature, or of a
// class that is not a base of the mapped class, does not compile. The first matching entry
// handles the message; entries of a class come before those of its bases.

#include <functional>
#include <type_traits>

#include "platform/ui/ui_types.h"

class CWnd;

// Marks message handlers, as in the class library; it expands to nothing.
#define afx_msg

// Handles one message for the window object; answers false when the message is not handled.
using AfxMsgThunk = bool (*)(CWnd& target, WPARAM wParam, LPARAM lParam, LRESULT& result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AfxMsgThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx_detail {

template <class T>
T& Target(CWnd& w) {
    return static_cast<T&>(w);
}

// void handler(): commands, control notifications, WM_PAINT.
template <class T, auto Fn>
bool VoidThunk(CWnd& w, WPARAM, LPARAM, LRESULT& result) {
    static_assert(std::is_invocable_v<decltype(Fn), T&>,
                  "the handler must be a member taking no arguments");
    std::invoke(Fn, Target<T>(w));
    result = 0;
    return true;
}

// BOOL handler(HELPINFO*): WM_HELP.
template <class T, auto Fn>
bool HelpInfoThunk(CWnd& w, WPARAM, LPARAM lParam, LRESULT& result) {
    static_assert(std::is_invocable_r_v<BOOL, decltype(Fn), T&, HELPINFO*>,
                  "the handler must be BOOL OnHelpInfo(HELPINFO*)");
    result = std::invoke(Fn, Target<T>(w), reinterpret_cast<HELPINFO*>(lParam));
    return true;
}

// LRESULT handler(WPARAM, LPARAM): any message.
template <class T, auto Fn>
bool MessageThunk(CWnd& w, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static_assert(std::is_invocable_r_v<LRESULT, decltype(Fn), T&, WPARAM, LPARAM>,
                  "the handler must be LRESULT handler(WPARAM, LPARAM)");
    result = std::invoke(Fn, Target<T>(w), wParam, lParam);
    return true;
}

// void handler(NMHDR*, LRESULT*): WM_NOTIFY.
template <class T, auto Fn>
bool NotifyThunk(CWnd& w, WPARAM, LPARAM lParam, LRESULT& result) {
    static_assert(std::is_invocable_v<decltype(Fn), T&, NMHDR*, LRESULT*>,
                  "the handler must be void handler(NMHDR*, LRESULT*)");
    result = 0;
    std::invoke(Fn, Target<T>(w), reinterpret_cast<NMHDR*>(lParam), &result);
    return true;
}

}  // namespace afx_detail

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                         \
        return GetThisMessageMap();                                             \
    }                                                                           \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                           \
        using ThisClass = theClass;                                             \
        using TheBaseClass = baseClass;                                         \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>,               \
                      "the base of a message map must be a base of its class"); \
        static constexpr AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                       \
    { 0, 0, 0, 0, nullptr }                                                     \
    }                                                                           \
    ;                                                                           \
    static constexpr AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                              &_messageEntries[0]};             \
    return &messageMap;                                                         \
    }

// A command (menu, accelerator or button) with this id.
#define ON_COMMAND(id, memberFxn)                                 \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), \
     &afx_detail::VoidThunk<ThisClass, memberFxn>},
// A control notification of this code from the control with this id.
#define ON_CONTROL(code, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     &afx_detail::VoidThunk<ThisClass, memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
// A WM_NOTIFY of this code from the control with this id.
#define ON_NOTIFY(code, id, memberFxn)                                                 \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     &afx_detail::NotifyThunk<ThisClass, memberFxn>},
// Any message, to LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message), 0, 0, 0, &afx_detail::MessageThunk<ThisClass, memberFxn>},
// WM_PAINT to void OnPaint().
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, &afx_detail::VoidThunk<ThisClass, &ThisClass::OnPaint>},
// WM_HELP (F1) to BOOL OnHelpInfo(HELPINFO*).
#define ON_WM_HELPINFO() \
    {WM_HELP, 0, 0, 0, &afx_detail::HelpInfoThunk<ThisClass, &ThisClass::OnHelpInfo>},
