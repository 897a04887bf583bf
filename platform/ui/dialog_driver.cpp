#include "platform/ui/dialog_driver.h"

#include <utility>

#include "platform/ui/property_sheet.h"
#include "platform/ui/user_input.h"

namespace {

CString Id(int id) {
    CString s;
    s.Format(u"%d", id);
    return s;
}

}  // namespace

DialogDriver::DialogDriver(ModalRequest& request, Reporter reporter)
    : m_request(&request), m_reporter(std::move(reporter)) {}

void DialogDriver::Fail(const CString& problem) const {
    CString where = Caption();
    m_reporter(problem + u" (dialog \"" + where + u"\")");
}

CString DialogDriver::Caption() const {
    return m_request->Caption();
}

bool DialogDriver::CanAct(const char16_t* action) const {
    if (!IsOpen()) {
        Fail(CString(u"Cannot ") + action + u": the dialog has closed");
        return false;
    }
    return true;
}

NativeWindow* DialogDriver::Find(int id, const char16_t* action) const {
    NativeWindow* control = FindUserControl(Hwnd(), id);
    if (control == nullptr) {
        Fail(CString(u"Cannot ") + action + u" control " + Id(id) + u": there is no such control");
    }
    return control;
}

void DialogDriver::Input(InputResult result, const CString& what) {
    // A refusal is the dialog's own answer to input the user could give (a page that may not
    // be left); everything else is input no user could give.
    if (result != InputResult::Done && result != InputResult::Refused) {
        Fail(u"Cannot " + what + u": " + DescribeInput(result));
        return;
    }
    if (IsOpen()) {
        PaintPendingWindows(Hwnd());
    }
}

void DialogDriver::Click(int id) {
    if (!CanAct(u"click")) {
        return;
    }
    if (NativeWindow* c = Find(id, u"click")) {
        Input(ClickControl(c), u"click control " + Id(id));
    }
}

void DialogDriver::Check(int id) {
    if (!CanAct(u"check")) {
        return;
    }
    NativeWindow* c = Find(id, u"check");
    if (c == nullptr) {
        return;
    }
    if (!c->IsCheckBox()) {
        Fail(u"Cannot check control " + Id(id) + u": it is not a check box");
        return;
    }
    for (int i = 0; i < 3 && c->check != BST_CHECKED && IsOpen(); ++i) {
        const InputResult r = ClickControl(c);
        Input(r, u"check control " + Id(id));
        if (r != InputResult::Done) {
            return;
        }
    }
    if (c->check != BST_CHECKED) {
        Fail(u"Check box " + Id(id) + u" did not become checked");
    }
}

void DialogDriver::Uncheck(int id) {
    if (!CanAct(u"clear")) {
        return;
    }
    NativeWindow* c = Find(id, u"clear");
    if (c == nullptr) {
        return;
    }
    if (!c->IsCheckBox()) {
        Fail(u"Cannot clear control " + Id(id) + u": it is not a check box");
        return;
    }
    for (int i = 0; i < 3 && c->check != BST_UNCHECKED && IsOpen(); ++i) {
        const InputResult r = ClickControl(c);
        Input(r, u"clear control " + Id(id));
        if (r != InputResult::Done) {
            return;
        }
    }
    if (c->check != BST_UNCHECKED) {
        Fail(u"Check box " + Id(id) + u" did not become clear");
    }
}

void DialogDriver::SetCheckState(int id, int state) {
    if (NativeWindow* c = Find(id, u"set the state of")) {
        SetButtonCheck(c, state);
    }
}

void DialogDriver::Type(int id, const CString& text) {
    if (!CanAct(u"type")) {
        return;
    }
    if (NativeWindow* c = Find(id, u"type into")) {
        Input(TypeText(c, text), u"type into control " + Id(id));
    }
}

void DialogDriver::Choose(int id, int index) {
    if (!CanAct(u"choose")) {
        return;
    }
    if (NativeWindow* c = Find(id, u"choose in")) {
        CString what;
        what.Format(u"choose entry %d of control %d", index, id);
        Input(ChooseEntry(c, index), what);
    }
}

void DialogDriver::Choose(int id, const CString& entry) {
    if (!CanAct(u"choose")) {
        return;
    }
    NativeWindow* c = Find(id, u"choose in");
    if (c == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < c->items.size(); ++i) {
        if (c->items[i] == entry) {
            Input(ChooseEntry(c, static_cast<int>(i)),
                  u"choose \"" + entry + u"\" in control " + Id(id));
            return;
        }
    }
    Fail(u"Cannot choose \"" + entry + u"\" in control " + Id(id) + u": no such entry");
}

void DialogDriver::OpenTab(int index) {
    if (!CanAct(u"open a tab")) {
        return;
    }
    CString what;
    what.Format(u"open tab %d", index);
    Input(SelectTab(Hwnd(), index), what);
}

void DialogDriver::OpenTab(const CString& caption) {
    const std::vector<CString> tabs = Tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == caption) {
            OpenTab(static_cast<int>(i));
            return;
        }
    }
    Fail(u"Cannot open tab \"" + caption + u"\": no such tab");
}

void DialogDriver::PressButton(int id, const char16_t* name) {
    if (!CanAct(name)) {
        return;
    }
    NativeWindow* c = FindUserControl(Hwnd(), id);
    if (c == nullptr) {
        Fail(CString(u"Cannot press ") + name + u": the dialog has no such button");
        return;
    }
    Input(ClickControl(c), CString(u"press ") + name);
}

void DialogDriver::PressOk() {
    PressButton(IDOK, u"OK");
}

void DialogDriver::PressCancel() {
    PressButton(IDCANCEL, u"Cancel");
}

void DialogDriver::PressApply() {
    PressButton(ID_APPLY_NOW, u"Apply");
}

void DialogDriver::PressHelp() {
    PressButton(IDHELP, u"Help");
}

void DialogDriver::PressEscape() {
    if (CanAct(u"press Escape")) {
        Input(::PressEscape(Hwnd()), u"press Escape");
    }
}

void DialogDriver::PressEnter() {
    if (CanAct(u"press Enter")) {
        Input(::PressEnter(Hwnd()), u"press Enter");
    }
}

void DialogDriver::PressCloseBox() {
    if (CanAct(u"close")) {
        Input(::PressCloseBox(Hwnd()), u"use the close box");
    }
}

void DialogDriver::PressF1(int focusId) {
    if (!CanAct(u"press F1")) {
        return;
    }
    NativeWindow* focus = nullptr;
    if (focusId != 0) {
        focus = Find(focusId, u"focus");
        if (focus == nullptr) {
            return;
        }
    }
    Input(::PressF1(Hwnd(), focus), u"press F1");
}

bool DialogDriver::HasControl(int id) const {
    return FindUserControl(Hwnd(), id) != nullptr;
}

CString DialogDriver::Text(int id) const {
    NativeWindow* c = Find(id, u"read");
    return c != nullptr ? c->text : CString();
}

int DialogDriver::CheckState(int id) const {
    NativeWindow* c = Find(id, u"read");
    if (c != nullptr && !c->IsCheckBox()) {
        Fail(u"Control " + Id(id) + u" is not a check box");
        return BST_UNCHECKED;
    }
    return c != nullptr ? c->check : BST_UNCHECKED;
}

bool DialogDriver::IsEnabled(int id) const {
    NativeWindow* c = Find(id, u"read");
    return c != nullptr && c->enabled;
}

bool DialogDriver::IsVisible(int id) const {
    NativeWindow* c = Find(id, u"read");
    return c != nullptr && c->IsVisibleChain();
}

int DialogDriver::Selection(int id) const {
    NativeWindow* c = Find(id, u"read");
    return c != nullptr ? c->curSel : -1;
}

CString DialogDriver::SelectedText(int id) const {
    NativeWindow* c = Find(id, u"read");
    if (c == nullptr || c->curSel < 0 || c->curSel >= static_cast<int>(c->items.size())) {
        return CString();
    }
    return c->items[static_cast<std::size_t>(c->curSel)];
}

std::vector<CString> DialogDriver::Entries(int id) const {
    NativeWindow* c = Find(id, u"read");
    return c != nullptr ? c->items : std::vector<CString>();
}

std::vector<CString> DialogDriver::Tabs() const {
    NativeWindow* tab = Hwnd() != nullptr ? Hwnd()->FindChild(AFX_IDC_TAB_CONTROL) : nullptr;
    return tab != nullptr ? tab->items : std::vector<CString>();
}

int DialogDriver::ActiveTab() const {
    NativeWindow* tab = Hwnd() != nullptr ? Hwnd()->FindChild(AFX_IDC_TAB_CONTROL) : nullptr;
    return tab != nullptr ? tab->curSel : -1;
}

RECT DialogDriver::ClientRect(int id) const {
    RECT r;
    if (NativeWindow* c = Find(id, u"read")) {
        r.right = c->ClientWidth();
        r.bottom = c->ClientHeight();
    }
    return r;
}

COLORREF DialogDriver::Pixel(int id, int x, int y) const {
    PaintPendingWindows(Hwnd());
    NativeWindow* c = Find(id, u"read");
    return c != nullptr ? c->PixelAt(x, y) : 0xFFFFFFFF;
}

std::vector<COLORREF> DialogDriver::Pixels(int id) const {
    PaintPendingWindows(Hwnd());
    NativeWindow* c = Find(id, u"read");
    return c != nullptr ? c->Pixels() : std::vector<COLORREF>();
}

ColorDialogDriver::ColorDialogDriver(ColorRequest& request, DialogDriver::Reporter reporter)
    : m_request(&request), m_reporter(std::move(reporter)), m_initial(request.color) {}

COLORREF ColorDialogDriver::CustomColor(int slot) const {
    if (slot < 0 || slot >= kCustomColorCount) {
        m_reporter(u"The colour dialog has no custom colour slot " + Id(slot));
        return 0;
    }
    return m_request->customColors[slot];
}

void ColorDialogDriver::DefineCustomColor(int slot, COLORREF color) {
    if (slot < 0 || slot >= kCustomColorCount) {
        m_reporter(u"The colour dialog has no custom colour slot " + Id(slot));
        return;
    }
    if ((m_request->flags & CC_PREVENTFULLOPEN) != 0) {
        m_reporter(
            u"Cannot define custom colours: the colour dialog does not open its custom part");
        return;
    }
    m_request->customColors[slot] = color & 0x00FFFFFF;
}

void ColorDialogDriver::Pick(COLORREF color) {
    m_request->color = color & 0x00FFFFFF;
}
