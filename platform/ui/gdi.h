#pragma once
// Painting: device contexts (CDC, and CPaintDC for a window's WM_PAINT), pens and brushes, with
// the drawing rules of the system's graphics interface, into the client-area pixels of a window.
//
// A DC starts with a black one-pixel pen and a white brush selected. SelectObject answers the
// object that was selected before, so that a painter can put it back. The DC keeps the
// attributes of what is selected, so a pen or brush destroyed while selected does no harm.
// Coordinates are client coordinates in pixels; drawing outside the client area is clipped.

#include "platform/ui/ui_types.h"

class CWnd;
class NativeWindow;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    // TRUE once the object has been created (by its constructor or Create...).
    BOOL IsCreated() const { return m_created ? TRUE : FALSE; }
    BOOL DeleteObject();

protected:
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);

    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    BOOL CreateSolidBrush(COLORREF crColor);

    // A hollow brush fills nothing.
    bool m_hollow = false;
    COLORREF m_color = 0;
};

class CDC {
public:
    // A DC that draws into the client area of the window (nothing when it has none, or when the
    // handle is not a window of the framework).
    explicit CDC(HWND hwnd = nullptr);
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    // Selects a stock object; answers the previous object of the same kind.
    CGdiObject* SelectStockObject(int nIndex);

    // Outlines the rectangle with the pen and fills its inside with the brush. The right and
    // bottom edges are excluded: with a one-pixel pen the outline runs along x1 and x2 - 1,
    // y1 and y2 - 1. With the null pen nothing is outlined and the filled area is one pixel
    // smaller in width and height.
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    void FillSolidRect(LPCRECT lpRect, COLORREF color);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

protected:
    NativeWindow* m_window;

private:
    void Fill(int left, int top, int right, int bottom, COLORREF color);

    CPen* m_pen;
    CBrush* m_brush;
    CPen m_penAttributes;
    CBrush m_brushAttributes;
};

// The DC of a window's WM_PAINT: its constructor begins painting (erasing the background first
// when the invalidation asked for it) and marks the window painted; the destructor ends it.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};

// A DC over a window's client area outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
};
