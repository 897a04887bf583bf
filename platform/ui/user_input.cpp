#include "platform/ui/user_input.h"

#include "platform/ui/property_sheet.h"

namespace {

InputResult Usable(NativeWindow* control) {
    if (control == nullptr) {
        return InputResult::NoControl;
    }
    if (!control->IsVisibleChain()) {
        return InputResult::Hidden;
    }
    if (!control->IsEnabledChain()) {
        return InputResult::Disabled;
    }
    return InputResult::Done;
}

void Notify(NativeWindow* control, UINT code) {
    if (control->parent != nullptr) {
        SendMessage(control->parent, WM_COMMAND,
                    MAKEWPARAM(static_cast<unsigned>(control->id), code),
                    reinterpret_cast<LPARAM>(static_cast<HWND>(control)));
    }
}

}  // namespace

const char16_t* DescribeInput(InputResult result) {
    switch (result) {
        case InputResult::Done:
            return u"done";
        case InputResult::NoControl:
            return u"there is no such control";
        case InputResult::Hidden:
            return u"the control is hidden";
        case InputResult::Disabled:
            return u"the control is disabled";
        case InputResult::WrongKind:
            return u"the control does not take that input";
        case InputResult::Refused:
            return u"the dialog refused the input";
    }
    return u"";
}

NativeWindow* ActiveChildDialog(NativeWindow* top) {
    if (top == nullptr) {
        return nullptr;
    }
    for (const auto& child : top->children) {
        if (child->kind == WindowKind::Dialog && child->visible) {
            return child.get();
        }
    }
    return nullptr;
}

NativeWindow* FindUserControl(NativeWindow* top, int id) {
    if (top == nullptr) {
        return nullptr;
    }
    for (const auto& child : top->children) {
        if (child->id == id && child->kind != WindowKind::Dialog) {
            return child.get();
        }
    }
    NativeWindow* page = ActiveChildDialog(top);
    return page != nullptr ? page->FindChild(id) : nullptr;
}

InputResult ClickControl(NativeWindow* control) {
    if (const InputResult r = Usable(control); r != InputResult::Done) {
        return r;
    }
    if (control->kind != WindowKind::Button || control->ButtonType() == BS_GROUPBOX) {
        return InputResult::WrongKind;
    }
    SendMessage(control, BM_CLICK);
    return InputResult::Done;
}

InputResult TypeText(NativeWindow* edit, const CString& text) {
    if (const InputResult r = Usable(edit); r != InputResult::Done) {
        return r;
    }
    if (edit->kind != WindowKind::Edit) {
        return InputResult::WrongKind;
    }
    if ((edit->style & ES_READONLY) != 0) {
        return InputResult::Disabled;
    }
    edit->text = text;
    edit->needsPaint = true;
    Notify(edit, EN_CHANGE);
    return InputResult::Done;
}

InputResult ChooseEntry(NativeWindow* combo, int index) {
    if (const InputResult r = Usable(combo); r != InputResult::Done) {
        return r;
    }
    if (combo->kind != WindowKind::ComboBox) {
        return InputResult::WrongKind;
    }
    if (index < 0 || index >= static_cast<int>(combo->items.size())) {
        return InputResult::NoControl;
    }
    combo->curSel = index;
    combo->text = combo->items[static_cast<std::size_t>(index)];
    combo->needsPaint = true;
    Notify(combo, CBN_SELCHANGE);
    return InputResult::Done;
}

InputResult SelectTab(NativeWindow* top, int index) {
    NativeWindow* tab = top != nullptr ? top->FindChild(AFX_IDC_TAB_CONTROL) : nullptr;
    if (const InputResult r = Usable(tab); r != InputResult::Done) {
        return r;
    }
    if (index < 0 || index >= static_cast<int>(tab->items.size())) {
        return InputResult::NoControl;
    }
    if (index == tab->curSel) {
        return InputResult::Done;
    }
    NMHDR header;
    header.hwndFrom = tab;
    header.idFrom = static_cast<UINT_PTR>(tab->id);
    header.code = TCN_SELCHANGING;
    if (SendMessage(top, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) != 0) {
        return InputResult::Refused;
    }
    tab->curSel = index;
    header.code = TCN_SELCHANGE;
    SendMessage(top, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    return InputResult::Done;
}

InputResult PressEscape(NativeWindow* top) {
    if (top == nullptr) {
        return InputResult::NoControl;
    }
    NativeWindow* cancel = FindUserControl(top, IDCANCEL);
    if (cancel != nullptr && !cancel->IsEnabledChain()) {
        return InputResult::Disabled;
    }
    SendMessage(top, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(static_cast<HWND>(cancel)));
    return InputResult::Done;
}

InputResult PressEnter(NativeWindow* top) {
    if (top == nullptr) {
        return InputResult::NoControl;
    }
    int id = IDOK;
    for (const auto& child : top->children) {
        if (child->kind == WindowKind::Button && child->ButtonType() == BS_DEFPUSHBUTTON) {
            id = child->id;
            break;
        }
    }
    NativeWindow* button = FindUserControl(top, id);
    if (button != nullptr && !button->IsEnabledChain()) {
        return InputResult::Disabled;
    }
    SendMessage(top, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(static_cast<HWND>(button)));
    return InputResult::Done;
}

InputResult PressCloseBox(NativeWindow* top) {
    if (top == nullptr) {
        return InputResult::NoControl;
    }
    if ((top->style & WS_SYSMENU) == 0) {
        return InputResult::NoControl;
    }
    SendMessage(top, WM_CLOSE);
    return InputResult::Done;
}

InputResult PressF1(NativeWindow* top, NativeWindow* focus) {
    if (top == nullptr) {
        return InputResult::NoControl;
    }
    if (focus == nullptr) {
        focus = ActiveChildDialog(top);
    }
    if (focus == nullptr) {
        focus = top;
    }
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = focus->id;
    info.hItemHandle = focus;
    SendMessage(focus, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return InputResult::Done;
}
