/*
 * Draws outlines, fills and single pixels straight into the client-area pixels a NativeWindow
 * keeps. Selecting a pen or brush remembers its pointer, which is only handed back by the next
 * selection, and copies its attributes, which are what Rectangle reads. Rectangles and fills end
 * in one clipping routine, and a DC without a window draws nothing. A paint DC also settles the
 * window's pending erase and paint marks.
 */
#include "platform/ui/gdi.h"

#include <algorithm>

#include "platform/ui/native_window.h"
#include "platform/ui/wnd.h"

namespace {

// Function-local statics are built on first use and shared by every DC. An index other than the
// white or null pen gives the black one.
CPen& StockPen(int index) {
    static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    static CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    static CPen none(PS_NULL, 0, RGB(0, 0, 0));
    return index == WHITE_PEN ? white : (index == NULL_PEN ? none : black);
}

CBrush& StockBrush(int index) {
    static CBrush white(RGB(255, 255, 255));
    static CBrush black(RGB(0, 0, 0));
    // Set up through the flag alone, because CreateSolidBrush would clear m_hollow again.
    static CBrush hollow = [] {
        CBrush b;
        b.m_hollow = true;
        return b;
    }();
    return index == BLACK_BRUSH ? black : (index == NULL_BRUSH ? hollow : white);
}

}  // namespace

BOOL CGdiObject::DeleteObject() {
    const bool was = m_created;
    m_created = false;
    return was ? TRUE : FALSE;
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    m_style = nPenStyle;
    m_width = nWidth;
    m_color = crColor;
    m_created = true;
    return TRUE;
}

CBrush::CBrush(COLORREF crColor) {
    CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    m_color = crColor;
    m_hollow = false;
    m_created = true;
    return TRUE;
}

CDC::CDC(HWND hwnd)
    : m_window(NativeWindowFromHandle(hwnd)),
      m_pen(&StockPen(BLACK_PEN)),
      m_brush(&StockBrush(WHITE_BRUSH)),
      m_penAttributes(StockPen(BLACK_PEN).m_style, StockPen(BLACK_PEN).m_width,
                      StockPen(BLACK_PEN).m_color),
      m_brushAttributes(StockBrush(WHITE_BRUSH).m_color) {}

CPen* CDC::SelectObject(CPen* pPen) {
    if (pPen == nullptr) {
        return nullptr;
    }
    CPen* previous = m_pen;
    m_pen = pPen;
    // The copy is taken now, so a later change to the pen object does not show until it is
    // selected again.
    m_penAttributes.CreatePen(pPen->m_style, pPen->m_width, pPen->m_color);
    return previous;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (pBrush == nullptr) {
        return nullptr;
    }
    CBrush* previous = m_brush;
    m_brush = pBrush;
    m_brushAttributes.m_color = pBrush->m_color;
    m_brushAttributes.m_hollow = pBrush->m_hollow;
    return previous;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    if (nIndex == WHITE_PEN || nIndex == BLACK_PEN || nIndex == NULL_PEN) {
        return SelectObject(&StockPen(nIndex));
    }
    // An index that is no stock pen ends here, and StockBrush turns an unknown one into the white
    // brush.
    return SelectObject(&StockBrush(nIndex));
}

void CDC::Fill(int left, int top, int right, int bottom, COLORREF color) {
    if (m_window == nullptr) {
        return;
    }
    // Right and bottom are exclusive, so a range left empty or inverted runs no loop; Rectangle
    // relies on this when the pen leaves no inside to fill.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_window->ClientWidth());
    bottom = std::min(bottom, m_window->ClientHeight());
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            m_window->SetPixel(x, y, color);
        }
    }
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    const CPen& pen = m_penAttributes;
    if (pen.m_style == PS_NULL) {
        if (!m_brushAttributes.m_hollow) {
            Fill(x1, y1, x2 - 1, y2 - 1, m_brushAttributes.m_color);
        }
        return TRUE;
    }
    // A width of 0 draws as 1. For a solid pen of width 3 on 10, 10, 20, 20, out is 1: the frame
    // spans 9 to 20, its bands cover 9 to 11 and 18 to 20, and the brush fills 12 to 17.
    const int width = std::max(pen.m_width, 1);
    // The pen's band: inside the frame for PS_INSIDEFRAME, else centred on the outline.
    const int out = pen.m_style == PS_INSIDEFRAME ? 0 : (width - 1) / 2;
    const int left = x1 - out;
    const int top = y1 - out;
    const int right = x2 + out;  // exclusive
    const int bottom = y2 + out;
    if (!m_brushAttributes.m_hollow) {
        Fill(left + width, top + width, right - width, bottom - width, m_brushAttributes.m_color);
    }
    const COLORREF c = pen.m_color;
    // The clamps keep a pen thicker than the frame from spilling over the far edge: width 5 on an
    // inside frame 3 pixels wide paints 3 columns, not 5.
    Fill(left, top, right, std::min(top + width, bottom), c);
    Fill(left, std::max(bottom - width, top), right, bottom, c);
    Fill(left, top, std::min(left + width, right), bottom, c);
    Fill(std::max(right - width, left), top, right, bottom, c);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
    if (lpRect == nullptr) {
        return FALSE;
    }
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF color) {
    if (lpRect != nullptr) {
        Fill(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, color);
    }
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    if (lpRect != nullptr && pBrush != nullptr && !pBrush->m_hollow) {
        Fill(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, pBrush->m_color);
    }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    if (m_window == nullptr) {
        return 0xFFFFFFFF;
    }
    m_window->SetPixel(x, y, color);
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
    return m_window != nullptr ? m_window->PixelAt(x, y) : 0xFFFFFFFF;
}

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr) {
    if (m_window != nullptr) {
        // The marks are cleared here and not in the destructor, so an invalidation made while the
        // painter runs stays pending for the next paint.
        if (m_window->needsErase) {
            m_window->EraseBackground();
        }
        m_window->needsErase = false;
        m_window->needsPaint = false;
    }
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* pWnd) : CDC(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr) {}
