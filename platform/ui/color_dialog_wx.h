#pragma once
// ColorDialogWindow: the system's colour dialog as a real window, titled "Color". On the left
// the 48 basic colours (6 rows of 8) and, apart from them, the 16 custom colours of the
// request (2 rows of 8), then "Define Custom Colors >>", OK and Cancel; on the right, once
// opened (at once with CC_FULLOPEN; never with CC_PREVENTFULLOPEN, which disables the
// button), the colour being defined with its Red, Green and Blue (0 to 255) and "Add to Custom
// Colors".
//
// The dialog starts from the request's colour, with its basic or custom swatch selected when
// it is one of them. Clicking a swatch, or moving in a grid with the arrow keys, chooses its
// colour; typing into Red, Green or Blue makes the colour; "Add to Custom Colors" puts the
// colour into the selected custom slot (the first when none is selected, then the next),
// writing it into the request's table at once, so that it stays whether the dialog then ends
// with OK or Cancel. OK (or Enter) answers wxID_OK and leaves the colour in the request;
// Cancel, Escape and the close box answer wxID_CANCEL.

#include <array>
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "platform/ui/color_dialog.h"

class wxButton;
class wxPanel;
class wxSizer;
class wxSpinCtrl;
class wxStaticText;

// A grid of colour swatches that the keyboard and the pointer choose from: a click or an arrow
// key (round within a row or a column) selects a swatch and reports its position; the
// selected swatch is framed, and a dotted frame shows where the focus is.
class SwatchGrid : public wxWindow {
public:
    SwatchGrid(wxWindow* parent, int columns, std::vector<COLORREF> colors, const wxSize& cell,
               std::function<void(int)> chosen);

    const std::vector<COLORREF>& Colors() const { return m_colors; }
    void SetColor(int index, COLORREF color);
    int Selected() const { return m_selected; }
    void Select(int index);
    // Where a swatch lies in the grid's client area.
    wxRect CellRect(int index) const;

    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint();
    void OnKey(wxKeyEvent& event);
    void OnClick(wxMouseEvent& event);

    int m_columns;
    std::vector<COLORREF> m_colors;
    wxSize m_cell;
    std::function<void(int)> m_chosen;
    int m_selected = -1;
};

class ColorDialogWindow : public wxDialog {
public:
    // The basic colours, row by row.
    static constexpr int kBasicCount = 48;
    static const std::array<COLORREF, kBasicCount> kBasicColors;

    ColorDialogWindow(wxWindow* owner, ColorRequest& request, const wxFont& font);
    ~ColorDialogWindow() override;

    // The colour chosen now.
    COLORREF Color() const { return m_color; }
    // What the grids show, and which swatch is selected (-1 for none).
    std::vector<COLORREF> BasicColors() const;
    std::vector<COLORREF> CustomColors() const;
    int SelectedBasic() const;
    int SelectedCustom() const;
    bool IsDefinitionOpen() const { return m_definitionOpen; }

    // The parts of the window, for the user's hands.
    SwatchGrid* BasicGrid() const { return m_basic; }
    SwatchGrid* CustomGrid() const { return m_custom; }
    wxButton* DefineButton() const { return m_define; }
    wxButton* AddButton() const { return m_add; }
    wxSpinCtrl* Channel(int index) const { return m_channels[static_cast<std::size_t>(index)]; }

private:
    void ChooseBasic(int index);
    void ChooseCustom(int index);
    void OnChannel();
    void OpenDefinition();
    void AddToCustom();
    // Shows the colour in the definition part.
    void ShowColor();

    ColorRequest& m_request;
    COLORREF m_color = 0;
    SwatchGrid* m_basic = nullptr;
    SwatchGrid* m_custom = nullptr;
    wxButton* m_define = nullptr;
    wxButton* m_add = nullptr;
    wxPanel* m_preview = nullptr;
    std::array<wxSpinCtrl*, 3> m_channels = {};
    wxSizer* m_definition = nullptr;
    bool m_definitionOpen = false;
    bool m_showing = false;
};
