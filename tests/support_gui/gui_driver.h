#pragma once
// A person's hands and eyes on a real dialog window: GuiDriver works the real controls of a
// shown DialogWindow by control id, through the X server (pointer clicks at the control, key
// presses into the focused control, a click on a tab) or, for a drop-down list, through the
// toolkit's own choice of an entry, and reads back what the real controls show. Input that a
// person could not give (a control that does not exist, is disabled or hidden, a dialog that
// has closed) fails the test and changes nothing.
//
// GuiMessageDriver and GuiColorDriver do the same for message boxes and the colour dialog.

#include <string>
#include <vector>

#include <wx/image.h>

#include "platform/afx/cstring.h"
#include "platform/ui/dialog_window_wx.h"
#include "platform/ui/gui_ui_wx.h"
#include "tests/support_gui/x_input.h"

class ColorDialogWindow;
class wxNotebook;
class MessageBoxWindow;

namespace daderud_test {

class GuiDriver {
public:
    explicit GuiDriver(DialogWindow& window);

    DialogWindow& Window() const { return *m_window; }
    CWnd& Dialog() const { return m_window->Request().Window(); }
    bool IsOpen() const { return m_window->Request().IsOpen(); }

    // Input.
    void Click(int id);
    void Check(int id);
    void Uncheck(int id);
    // Replaces the text of an edit field by typing (all of it selected first).
    void Type(int id, const std::string& text);
    void Choose(int id, int index);
    void OpenTab(int index);
    void PressOk() { Click(IDOK); }
    void PressCancel() { Click(IDCANCEL); }
    void PressHelp() { Click(IDHELP); }
    // The close box of the window's frame.
    void PressCloseBox();
    // A key with the keyboard focus where it is ("Tab", "Return", "Escape", "F1", letters).
    void Press(const std::string& keyName, unsigned modifiers = kNoModifier);
    // Moves the keyboard focus to the control, as a click into it would.
    void Focus(int id);

    // What the real windows show.
    bool HasControl(int id) const;
    wxWindow* Widget(int id) const;
    CString Caption() const;
    CString Text(int id) const;
    bool IsChecked(int id) const;
    bool IsEnabled(int id) const;
    bool IsShown(int id) const;
    int Selection(int id) const;
    std::vector<CString> Entries(int id) const;
    std::vector<CString> Tabs() const;
    int ActiveTab() const;
    // The id of the control that has the keyboard focus; 0 for none.
    int FocusedId() const;
    // The frame of a control in the client area of the dialog, in pixels.
    wxRect Frame(int id) const;
    // The client area as the screen shows it.
    wxImage Screenshot();
    // The texts of the controls shown now (the dialog's own and those of a sheet's active page)
    // that are not shown whole, each with its control's id and what is wrong: cut short with an
    // ellipsis, wider than the room its control gives it, or lines beyond its frame.
    std::vector<std::string> TextsCutShort();

private:
    wxWindow* Usable(int id, const char* action) const;
    wxNotebook* Notebook() const;

    DialogWindow* m_window;
};

class GuiMessageDriver {
public:
    explicit GuiMessageDriver(MessageBoxWindow& box);

    CString Caption() const;
    CString Text() const;
    // The button captions, left to right.
    std::vector<CString> Buttons() const;
    // The caption of the button that has the focus.
    CString FocusedButton() const;
    bool HasCloseBox() const;
    // Whether the focus is drawn (from the start, not only after a key).
    bool FocusShows() const;
    void Click(int answer);
    void PressCloseBox();
    void Press(const std::string& keyName, unsigned modifiers = kNoModifier);
    bool IsOpen() const;

private:
    MessageBoxWindow* m_box;
};

class GuiColorDriver {
public:
    GuiColorDriver(ColorDialogWindow& dialog, ColorRequest& request);

    ColorDialogWindow& Window() const { return *m_dialog; }
    // The colour the dialog shows, its custom colours and its basic colours.
    COLORREF Current() const;
    std::vector<COLORREF> Palette() const;
    std::vector<COLORREF> BasicColors() const;
    wxWindow* Owner() const;
    // Clicks a basic colour or a custom colour's swatch.
    void ClickBasic(int index);
    void ClickCustom(int slot);
    // Types the colour's red, green and blue into the definition part (opened first).
    void Pick(COLORREF color);
    // Selects a custom slot, types the colour and adds it to the custom colours.
    void SaveCustom(int slot, COLORREF color);
    void ClickDefine();
    void Press(const std::string& keyName, unsigned modifiers = kNoModifier);
    void PressOk();
    void PressCancel();

private:
    ColorDialogWindow* m_dialog;
};

}  // namespace daderud_test
