#pragma once
// CColorBox: the colour swatch of the stream options dialog. It stands for a static control
// (an empty text with a sunken edge, which the system draws outside the client area) and paints
// its whole client area, outline included, in one colour. It only paints: the owner assigns
// m_color and invalidates the control with erasing, and the next WM_PAINT shows the new colour.
// It has no mouse or keyboard handling.

#include "platform/ui/dialogs.h"

class CColorBox : public CStatic {
public:
    CColorBox() = default;
    ~CColorBox() override;

    // The colour shown, as a colour reference (0x00BBGGRR); black until the owner sets one.
    COLORREF m_color = 0;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
