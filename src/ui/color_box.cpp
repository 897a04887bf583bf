#include "src/ui/color_box.h"

BEGIN_MESSAGE_MAP(CColorBox, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CColorBox::~CColorBox() = default;

void CColorBox::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);

    // Pen and brush of the same colour: one rectangle over the whole client area paints the
    // one-pixel outline and the inside alike.
    CBrush brush(m_color);
    CPen pen(PS_SOLID, 1, m_color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(client.left, client.top, client.right, client.bottom);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
