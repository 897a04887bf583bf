#include "platform/ui/console_controls.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/console_commands.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/user_input.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsCheckKind(const std::string& kind) {
    return kind == "check" || kind == "radio";
}

bool IsFieldKind(const std::string& kind) {
    return kind == "edit" || kind == "list" || kind == "combo";
}

std::string KindOf(const NativeWindow& w) {
    switch (w.kind) {
        case WindowKind::Button:
            switch (w.ButtonType()) {
                case BS_GROUPBOX:
                    return "frame";
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX:
                case BS_3STATE:
                case BS_AUTO3STATE:
                    return "check";
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON:
                    return "radio";
                default:
                    return "button";
            }
        case WindowKind::Edit:
            return "edit";
        case WindowKind::Static:
            return "text";
        case WindowKind::ComboBox:
            return (w.style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST ? "list" : "combo";
        case WindowKind::Tab:
            return "tabs";
        case WindowKind::Dialog:
            break;
    }
    return "page";
}

const char* KindNoun(const std::string& kind) {
    if (kind == "check") {
        return "a check box";
    }
    if (kind == "radio") {
        return "a radio button";
    }
    if (kind == "button") {
        return "a button";
    }
    if (kind == "edit") {
        return "an edit field";
    }
    if (kind == "list" || kind == "combo") {
        return "a list";
    }
    if (kind == "frame") {
        return "a frame";
    }
    return "a text";
}

const char* UseNoun(ControlUse use) {
    switch (use) {
        case ControlUse::Check:
            return "a check box";
        case ControlUse::Press:
            return "a button";
        case ControlUse::Edit:
            return "an edit field";
        case ControlUse::List:
            return "a list";
        case ControlUse::Focus:
            break;
    }
    return "a control";
}

const char* UsePlural(ControlUse use) {
    switch (use) {
        case ControlUse::Check:
            return "check boxes";
        case ControlUse::Press:
            return "buttons";
        case ControlUse::Edit:
            return "edit fields";
        case ControlUse::List:
            return "lists";
        case ControlUse::Focus:
            break;
    }
    return "controls";
}

bool Serves(const std::string& kind, ControlUse use) {
    switch (use) {
        case ControlUse::Check:
            return IsCheckKind(kind);
        case ControlUse::Press:
            return kind == "button" || IsCheckKind(kind);
        case ControlUse::Edit:
            return kind == "edit";
        case ControlUse::List:
            return kind == "list" || kind == "combo";
        case ControlUse::Focus:
            return true;
    }
    return false;
}

// A label as names are compared with it: lower case, without a trailing ':' or "...".
std::string MatchKey(const std::string& label) {
    std::string key = Lower(label);
    while (!key.empty() && (key.back() == ':' || key.back() == '.' || key.back() == ' ')) {
        key.pop_back();
    }
    return key;
}

std::string Quoted(const CString& text) {
    return "\"" + text.ToUtf8() + "\"";
}

std::string EntriesText(const std::vector<CString>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(i + 1) + " " + DisplayLabel(entries[i]);
    }
    return text;
}

std::string StateOf(NativeWindow& w, const std::string& kind, const std::string& label) {
    if (IsCheckKind(kind)) {
        return w.check == BST_CHECKED ? "[x]" : (w.check == BST_INDETERMINATE ? "[-]" : "[ ]");
    }
    if (kind == "edit") {
        return Quoted(w.text);
    }
    if (kind == "list" || kind == "combo") {
        std::string state =
            w.curSel >= 0 && w.curSel < static_cast<int>(w.items.size())
                ? Quoted(w.items[static_cast<std::size_t>(w.curSel)])
                : (kind == "combo" && !w.text.IsEmpty() ? Quoted(w.text) : "(none chosen)");
        return state + "  of: " + EntriesText(w.items);
    }
    if (kind == "text" && label.empty() && w.ClientWidth() > 0 && w.ClientHeight() > 0) {
        // A blank text that shows something: the colour at its centre.
        const COLORREF centre = w.PixelAt(w.ClientWidth() / 2, w.ClientHeight() / 2);
        if (centre != w.BackgroundColor()) {
            return "shows " + FormatColor(centre);
        }
    }
    return std::string();
}

// The label an edit field or list takes from the control before it, when that is a text or a
// check box with a text.
std::string FieldLabel(const NativeWindow& parent, std::size_t index) {
    if (index == 0) {
        return std::string();
    }
    const NativeWindow& before = *parent.children[index - 1];
    const std::string kind = KindOf(before);
    if (kind != "text" && !IsCheckKind(kind)) {
        return std::string();
    }
    return DisplayLabel(before.text);
}

void AddRows(NativeWindow& parent, std::vector<ControlRow>& rows) {
    const auto& children = parent.children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        NativeWindow& w = *children[i];
        if (w.kind == WindowKind::Dialog || w.kind == WindowKind::Tab || !w.IsVisibleChain()) {
            continue;
        }
        const std::string kind = KindOf(w);
        // A text that labels the field after it shows on the field's row.
        if (kind == "text" && i + 1 < children.size() && children[i + 1]->IsVisibleChain() &&
            IsFieldKind(KindOf(*children[i + 1])) && !DisplayLabel(w.text).empty()) {
            continue;
        }
        ControlRow row;
        row.window = &w;
        row.id = w.id;
        row.kind = kind;
        row.label = IsFieldKind(kind) ? FieldLabel(parent, i) : DisplayLabel(w.text);
        row.state = StateOf(w, kind, row.label);
        row.enabled = w.IsEnabledChain();
        row.isDefault = kind == "button" && w.ButtonType() == BS_DEFPUSHBUTTON;
        if (kind == "edit" && (w.style & ES_READONLY) != 0) {
            row.enabled = false;
        }
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::string DisplayLabel(const CString& text) {
    const std::string utf8 = text.ToUtf8();
    std::string label;
    bool blank = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '&') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '&') {
                ++i;
            } else {
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !label.empty()) {
            label += ' ';
        }
        blank = false;
        label += c;
    }
    return label;
}

std::string ControlRow::Line() const {
    std::string idText = id == IDC_STATIC ? std::string("-") : std::to_string(id);
    std::string line = "  " + std::string(idText.size() < 6 ? 6 - idText.size() : 0, ' ') + idText +
                       "  " + kind + std::string(kind.size() < 8 ? 8 - kind.size() : 1, ' ');
    if (IsCheckKind(kind)) {
        line += state + " " + label;
    } else if (!state.empty()) {
        line += label.empty() ? state : label + "  " + state;
    } else {
        line += label;
    }
    if (isDefault) {
        line += "  (default)";
    }
    if (!enabled) {
        line += "  (disabled)";
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::vector<ControlRow> ViewControls(NativeWindow* top) {
    std::vector<ControlRow> rows;
    if (top == nullptr) {
        return rows;
    }
    if (NativeWindow* page = ActiveChildDialog(top)) {
        AddRows(*page, rows);
    }
    AddRows(*top, rows);
    return rows;
}

std::string TabsLine(NativeWindow* top) {
    NativeWindow* tab = top != nullptr ? top->FindChild(AFX_IDC_TAB_CONTROL) : nullptr;
    if (tab == nullptr || !tab->IsVisibleChain()) {
        return std::string();
    }
    std::string line = "  Tabs: ";
    for (std::size_t i = 0; i < tab->items.size(); ++i) {
        line += (i == 0 ? "" : ", ") + std::to_string(i + 1) + " " + DisplayLabel(tab->items[i]);
        if (static_cast<int>(i) == tab->curSel) {
            line += " (open)";
        }
    }
    return line;
}

std::string ListDialog(NativeWindow* top, const CString& caption) {
    std::string text = "Dialog \"" + caption.ToUtf8() + "\":\n";
    const std::string tabs = TabsLine(top);
    if (!tabs.empty()) {
        text += tabs + "\n";
    }
    for (const ControlRow& row : ViewControls(top)) {
        text += row.Line() + "\n";
    }
    return text;
}

FoundControl FindControl(NativeWindow* top, const std::string& name, ControlUse use) {
    FoundControl found;
    if (const auto id = ParseNumberWord(name, 0, 0xFFFF)) {
        NativeWindow* c = FindUserControl(top, *id);
        if (c == nullptr || c->kind == WindowKind::Dialog || c->kind == WindowKind::Tab) {
            found.error = "There is no control " + name;
            return found;
        }
        const std::string kind = KindOf(*c);
        if (!Serves(kind, use)) {
            found.error = "Control " + name + " is " + KindNoun(kind) + ", not " + UseNoun(use);
            return found;
        }
        found.window = c;
        return found;
    }
    const std::string key = MatchKey(DisplayLabel(CString::FromUtf8(name)));
    const std::vector<ControlRow> rows = ViewControls(top);
    const auto matches = [&](bool anyUse) {
        std::vector<const ControlRow*> exact;
        std::vector<const ControlRow*> start;
        for (const ControlRow& row : rows) {
            if (row.label.empty() || (!anyUse && !Serves(row.kind, use))) {
                continue;
            }
            const std::string label = MatchKey(row.label);
            if (label == key) {
                exact.push_back(&row);
            } else if (!key.empty() && label.compare(0, key.size(), key) == 0) {
                start.push_back(&row);
            }
        }
        return exact.empty() ? start : exact;
    };
    const std::vector<const ControlRow*> served = matches(false);
    if (served.size() == 1) {
        found.window = served.front()->window;
        return found;
    }
    if (served.size() > 1) {
        std::string ids;
        for (const ControlRow* row : served) {
            ids += (ids.empty() ? "" : ", ") + std::to_string(row->id);
        }
        found.error = "\"" + name + "\" names " + std::to_string(served.size()) + " " +
                      UsePlural(use) + " (" + ids + "); name one by its id";
        return found;
    }
    const std::vector<const ControlRow*> other = matches(true);
    if (!other.empty()) {
        found.error =
            "\"" + name + "\" is " + KindNoun(other.front()->kind) + ", not " + UseNoun(use);
        return found;
    }
    found.error = "No control is labelled \"" + name + "\" (list shows the controls)";
    return found;
}

int FindEntry(const std::vector<CString>& entries, const std::string& name, const char* what,
              std::string* error) {
    const std::string key = Lower(DisplayLabel(CString::FromUtf8(name)));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (Lower(DisplayLabel(entries[i])) == key) {
            return static_cast<int>(i);
        }
    }
    if (const auto n = ParseNumberWord(name, 1, static_cast<int>(entries.size()))) {
        return *n - 1;
    }
    *error = "\"" + name + "\" is not " + what + ": " +
             (entries.empty() ? std::string("there are none") : EntriesText(entries));
    return -1;
}
