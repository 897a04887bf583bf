#include "platform/ui/console_dialog.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/property_sheet.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ResultName(int result) {
    switch (result) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        default:
            return "result " + std::to_string(result);
    }
}

// The button a role word names: OK, Cancel, Help and Apply, whatever their labels read.
int RoleId(const std::string& word) {
    const std::string w = Lower(word);
    if (w == "ok") {
        return IDOK;
    }
    if (w == "cancel") {
        return IDCANCEL;
    }
    if (w == "help") {
        return IDHELP;
    }
    if (w == "apply") {
        return ID_APPLY_NOW;
    }
    return 0;
}

}  // namespace

int ConsoleDialogSession::Run() {
    if (!m_request.Create()) {
        Print("\"" + Title() + "\" could not be created.");
        return -1;
    }
    if (IsOpen()) {
        PaintPendingWindows(Top());
    }
    Print("\n--- " + Title() + " ---\n" + ListDialog(Top(), m_request.Caption()));
    if (Interactive()) {
        Print("Work the dialog with commands (help lists them); ok or cancel closes it.");
    }
    Play();
    Print("\"" + Title() + "\" closed: " + ResultName(m_request.Result()) + ".");
    return m_request.Result();
}

void ConsoleDialogSession::Cancel() {
    if (IsOpen()) {
        PressEscape(Top());
    }
    if (IsOpen()) {
        m_request.ForceEnd(IDCANCEL);
    }
}

std::string ConsoleDialogSession::Input(InputResult result, const std::string& what) {
    if (result == InputResult::Refused) {
        Print("The dialog did not let you " + what + ".");
        return std::string();
    }
    if (result != InputResult::Done) {
        return "Cannot " + what + ": " + CString(DescribeInput(result)).ToUtf8();
    }
    return std::string();
}

std::string ConsoleDialogSession::Execute(const ConsoleCommand& command) {
    const std::string& name = command.name;
    if (name == "list") {
        Print(ListDialog(Top(), m_request.Caption()));
        return std::string();
    }
    const std::vector<ControlRow> before = ViewControls(Top());
    const std::string tabsBefore = TabsLine(Top());
    std::string error;
    if (name == "check" || name == "uncheck") {
        error = DoCheck(command);
    } else if (name == "press" || name == "click") {
        error = DoPress(command.Rest(0));
    } else if (name == "ok" || name == "cancel") {
        error = DoPress(name);
    } else if (name == "type") {
        error = DoType(command);
    } else if (name == "choose") {
        error = DoChoose(command);
    } else if (name == "tab") {
        error = DoTab(command.Rest(0));
    } else if (name == "key") {
        error = DoKey(command);
    } else if (name == "close") {
        error = Input(PressCloseBox(Top()), "close the dialog");
    } else {
        error = "\"" + name + "\" is not a command of dialogs";
    }
    if (error.empty() && IsOpen()) {
        PaintPendingWindows(Top());
        ShowChanges(before, tabsBefore);
    }
    return error;
}

std::string ConsoleDialogSession::DoCheck(const ConsoleCommand& command) {
    bool on = command.name == "check";
    std::size_t last = command.args.size();
    if (on && last >= 2 && !command.args.back().quoted) {
        if (const auto state = ParseOnOff(command.args.back().text)) {
            on = *state;
            --last;
        }
    }
    const std::string name = command.Join(0, last);
    const FoundControl found = FindControl(Top(), name, ControlUse::Check);
    if (found.window == nullptr) {
        return found.error;
    }
    NativeWindow* box = found.window;
    const bool radio =
        box->ButtonType() == BS_RADIOBUTTON || box->ButtonType() == BS_AUTORADIOBUTTON;
    if (radio && !on) {
        return "A radio button is cleared by choosing another of its group";
    }
    const int target = on ? BST_CHECKED : BST_UNCHECKED;
    const std::string what = std::string(on ? "check " : "clear ") + name;
    // A three-state box passes through its third state on the way.
    for (int i = 0; i < 3 && box->check != target && IsOpen(); ++i) {
        const std::string error = Input(ClickControl(box), what);
        if (!error.empty()) {
            return error;
        }
    }
    if (IsOpen() && box->check != target) {
        return "\"" + name + "\" did not become " + (on ? "checked" : "clear");
    }
    return std::string();
}

std::string ConsoleDialogSession::DoPress(const std::string& name) {
    if (const int role = RoleId(name); role != 0) {
        if (NativeWindow* button = FindUserControl(Top(), role)) {
            return Input(ClickControl(button), "press " + name);
        }
        if (role == IDOK || role == IDCANCEL) {
            return "\"" + Title() + "\" has no " + (role == IDOK ? "OK" : "Cancel") + " button";
        }
    }
    const FoundControl found = FindControl(Top(), name, ControlUse::Press);
    if (found.window == nullptr) {
        return found.error;
    }
    return Input(ClickControl(found.window), "press " + name);
}

std::string ConsoleDialogSession::DoType(const ConsoleCommand& command) {
    const std::string name = command.args[0].text;
    const FoundControl found = FindControl(Top(), name, ControlUse::Edit);
    if (found.window == nullptr) {
        return found.error;
    }
    return Input(TypeText(found.window, CString::FromUtf8(command.Rest(1))), "type into " + name);
}

std::string ConsoleDialogSession::DoChoose(const ConsoleCommand& command) {
    const std::string name = command.args[0].text;
    const FoundControl found = FindControl(Top(), name, ControlUse::List);
    if (found.window == nullptr) {
        return found.error;
    }
    std::string error;
    const int index =
        FindEntry(found.window->items, command.Rest(1), "an entry of the list", &error);
    if (index < 0) {
        return error;
    }
    return Input(ChooseEntry(found.window, index), "choose in " + name);
}

std::string ConsoleDialogSession::DoTab(const std::string& name) {
    NativeWindow* tab = Top()->FindChild(AFX_IDC_TAB_CONTROL);
    if (tab == nullptr) {
        return "\"" + Title() + "\" has no tabs";
    }
    std::string error;
    const int index = FindEntry(tab->items, name, "a tab", &error);
    if (index < 0) {
        return error;
    }
    return Input(SelectTab(Top(), index), "leave the page for " + name);
}

std::string ConsoleDialogSession::DoKey(const ConsoleCommand& command) {
    const std::string key = Lower(command.args[0].text);
    if (key == "escape") {
        return Input(PressEscape(Top()), "press Escape");
    }
    if (key == "enter") {
        return Input(PressEnter(Top()), "press Enter");
    }
    NativeWindow* focus = nullptr;
    if (command.args.size() > 1) {
        const FoundControl found = FindControl(Top(), command.Rest(1), ControlUse::Focus);
        if (found.window == nullptr) {
            return found.error;
        }
        focus = found.window;
    }
    return Input(PressF1(Top(), focus), "press F1");
}

void ConsoleDialogSession::ShowChanges(const std::vector<ControlRow>& before,
                                       const std::string& tabsBefore) {
    const std::string tabs = TabsLine(Top());
    if (tabs != tabsBefore) {
        Print(ListDialog(Top(), m_request.Caption()));
        return;
    }
    std::string changed;
    for (const ControlRow& row : ViewControls(Top())) {
        const std::string line = row.Line();
        const bool same = std::any_of(before.begin(), before.end(), [&](const ControlRow& b) {
            return b.window == row.window && b.Line() == line;
        });
        if (!same) {
            changed += line + "\n";
        }
    }
    if (!changed.empty()) {
        Print(changed);
    }
}
