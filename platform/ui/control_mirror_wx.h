#pragma once
// The real window of one control of a shown dialog: made from the control's window (its class,
// style, text, list entries and frame) and brought up to date with it after every input, so
// that what the user sees is what the framework holds. Push buttons, check boxes, radio
// buttons and frames become the toolkit's buttons, check boxes, radio buttons and static boxes;
// edit fields become text fields; drop-down lists become choices (an editable combo box for the
// other combo styles); a static with a text becomes a label, one without a text that has an
// edge or a control object of its own a picture that shows the pixels the control paints
// through its device context (see PicturePanel). A picture that is given a text later becomes
// a label.

#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "platform/ui/native_window.h"

enum class MirrorKind {
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Label,
    Picture,
    List,
    ComboEdit,
    Tabs,
    Page
};

struct Mirror {
    NativeWindow* native = nullptr;
    wxWindow* widget = nullptr;
    MirrorKind kind = MirrorKind::Label;
    // What the widget was last given, so that an update touches only what changed.
    CString text;
    std::vector<CString> items;
    int selection = -2;
    int check = -1;
};

// The kind of real window for a control window.
MirrorKind MirrorKindOf(const NativeWindow& native);

// Makes the real window of a control at this position and size in its parent.
Mirror CreateControlMirror(wxWindow* parent, NativeWindow& native, const wxPoint& position,
                           const wxSize& size, const wxFont& font);

// True when the control takes the keyboard focus: a tab stop that is neither a label, a frame
// nor a picture, enabled and shown.
bool TakesFocus(const Mirror& mirror);

// Brings the real window up to date with the control window: enabled and shown states, text,
// check state, list entries and selection; a picture whose window needs painting is refreshed.
void SyncControlMirror(Mirror& mirror);

// The picture of a static control: on every paint it lets the control paint its window (the
// control's WM_PAINT handler through CPaintDC, else the default painting), then shows the
// painted pixels inside the control's edge. It never takes the keyboard focus.
class PicturePanel : public wxWindow {
public:
    PicturePanel(wxWindow* parent, NativeWindow& native, const wxPoint& position,
                 const wxSize& size);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnPaint();

    NativeWindow& m_native;
};
