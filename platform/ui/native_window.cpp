#include "platform/ui/native_window.h"

#include <algorithm>

#include "platform/ui/controls.h"

namespace {

int EdgeWidth(const NativeWindow& w) {
    if ((w.exStyle & WS_EX_CLIENTEDGE) != 0) {
        return 2;
    }
    if ((w.exStyle & WS_EX_STATICEDGE) != 0 || (w.style & WS_BORDER) != 0) {
        return 1;
    }
    if (w.kind == WindowKind::Static && (w.style & SS_SUNKEN) != 0) {
        return 1;
    }
    return 0;
}

WindowKind KindOf(ControlClass cls) {
    switch (cls) {
        case ControlClass::Button:
            return WindowKind::Button;
        case ControlClass::Edit:
            return WindowKind::Edit;
        case ControlClass::ComboBox:
            return WindowKind::ComboBox;
        case ControlClass::Tab:
            return WindowKind::Tab;
        case ControlClass::Static:
            break;
    }
    return WindowKind::Static;
}

// Checks an automatic radio button and clears the others of its group: the siblings from the
// last one with WS_GROUP up to the next one with WS_GROUP.
void CheckRadioInGroup(NativeWindow& button) {
    NativeWindow* parent = button.parent;
    if (parent == nullptr) {
        button.check = BST_CHECKED;
        return;
    }
    auto& siblings = parent->children;
    const auto self =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &button; });
    auto first = self;
    while (first != siblings.begin() && ((*first)->style & WS_GROUP) == 0) {
        --first;
    }
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && ((*it)->style & WS_GROUP) != 0) {
            break;
        }
        if ((*it)->ButtonType() == BS_AUTORADIOBUTTON && (*it)->kind == WindowKind::Button) {
            (*it)->check = BST_UNCHECKED;
        }
    }
    button.check = BST_CHECKED;
}

LRESULT ClickButton(NativeWindow& button) {
    switch (button.ButtonType()) {
        case BS_AUTOCHECKBOX:
            button.check = button.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            button.needsPaint = true;
            break;
        case BS_AUTO3STATE:
            button.check = (button.check + 1) % 3;
            button.needsPaint = true;
            break;
        case BS_AUTORADIOBUTTON:
            CheckRadioInGroup(button);
            break;
        case BS_GROUPBOX:
            return 0;
        default:
            break;
    }
    if (button.parent != nullptr) {
        SendMessage(button.parent, WM_COMMAND,
                    MAKEWPARAM(static_cast<unsigned>(button.id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(static_cast<HWND>(&button)));
    }
    return 0;
}

}  // namespace

NativeWindow::NativeWindow(WindowKind kind_, int id_, DWORD style_, DWORD exStyle_,
                           const CString& text_, const RECT& rect_)
    : HWND__(WindowHandleKind::Framework),
      kind(kind_),
      id(id_),
      style(style_),
      exStyle(exStyle_),
      text(text_),
      enabled((style_ & WS_DISABLED) == 0),
      visible((style_ & WS_VISIBLE) != 0),
      rect(rect_) {}

NativeWindow::~NativeWindow() {
    children.clear();
    wrapper.reset();
    if (attached != nullptr) {
        attached->m_hWnd = nullptr;
        attached = nullptr;
    }
}

NativeWindow* NativeWindow::AddChild(std::unique_ptr<NativeWindow> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

NativeWindow* NativeWindow::FindChild(int childId) const {
    for (const auto& c : children) {
        if (c->id == childId) {
            return c.get();
        }
    }
    return nullptr;
}

int NativeWindow::ClientWidth() const {
    return std::max<int>(0, rect.right - rect.left - 2 * EdgeWidth(*this));
}

int NativeWindow::ClientHeight() const {
    return std::max<int>(0, rect.bottom - rect.top - 2 * EdgeWidth(*this));
}

COLORREF NativeWindow::BackgroundColor() const {
    return kind == WindowKind::Edit ? kWindowColor : kButtonFaceColor;
}

const std::vector<COLORREF>& NativeWindow::Pixels() {
    const std::size_t size =
        static_cast<std::size_t>(ClientWidth()) * static_cast<std::size_t>(ClientHeight());
    if (m_pixels.size() != size) {
        m_pixels.assign(size, BackgroundColor());
    }
    return m_pixels;
}

COLORREF NativeWindow::PixelAt(int x, int y) {
    const auto& pixels = Pixels();
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) {
        return 0xFFFFFFFF;
    }
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(ClientWidth()) +
                  static_cast<std::size_t>(x)];
}

void NativeWindow::SetPixel(int x, int y, COLORREF color) {
    Pixels();
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) {
        return;
    }
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(ClientWidth()) +
             static_cast<std::size_t>(x)] = color;
}

void NativeWindow::EraseBackground() {
    Pixels();
    std::fill(m_pixels.begin(), m_pixels.end(), BackgroundColor());
}

bool NativeWindow::IsCheckBox() const {
    if (kind != WindowKind::Button) {
        return false;
    }
    const DWORD type = ButtonType();
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool NativeWindow::IsEnabledChain() const {
    for (const NativeWindow* w = this; w != nullptr; w = w->parent) {
        if (!w->enabled) {
            return false;
        }
    }
    return true;
}

bool NativeWindow::IsVisibleChain() const {
    for (const NativeWindow* w = this; w != nullptr; w = w->parent) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<NativeWindow> CreateDialogWindow(const DialogTemplate& t, bool asChild,
                                                 std::optional<DialogBaseUnits> givenUnits) {
    DWORD style = t.style;
    if (asChild) {
        style = (style & ~(WS_POPUP | WS_DISABLED)) | WS_CHILD;
    }
    style |= WS_VISIBLE;
    const DialogBaseUnits units =
        givenUnits.has_value() ? *givenUnits : GetUiBackend().GetDialogBaseUnits(t);
    const RECT frame = MapDialogRect(units, t.x, t.y, t.cx, t.cy);
    auto dialog = std::make_unique<NativeWindow>(WindowKind::Dialog, 0, style, t.exStyle,
                                                 CString(t.caption), frame);
    for (const DialogControl& c : t.controls) {
        const RECT r = MapDialogRect(units, c.x, c.y, c.cx, c.cy);
        auto control = std::make_unique<NativeWindow>(KindOf(c.cls), c.id, c.style, c.exStyle,
                                                      CString(c.text), r);
        for (const char16_t* item : c.items) {
            control->items.emplace_back(item);
        }
        if (c.cls == ControlClass::ComboBox && (c.style & CBS_SORT) != 0) {
            std::stable_sort(
                control->items.begin(), control->items.end(),
                [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        }
        dialog->AddChild(std::move(control));
    }
    return dialog;
}

NativeWindow* NativeWindowFromHandle(HWND hwnd) {
    // Only a handle known as a live framework window is followed.
    return WindowHandleKindOf(hwnd) == WindowHandleKind::Framework
               ? static_cast<NativeWindow*>(hwnd)
               : nullptr;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NativeWindow* window = NativeWindowFromHandle(hwnd);
    if (window == nullptr) {
        return 0;
    }
    if (window->attached != nullptr) {
        return window->attached->WindowProc(message, wParam, lParam);
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

LRESULT DefaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NativeWindow* window = NativeWindowFromHandle(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_PAINT:
            if (window->needsErase) {
                window->EraseBackground();
            }
            window->needsPaint = false;
            window->needsErase = false;
            return 0;
        case WM_HELP:
            return window->parent != nullptr ? SendMessage(window->parent, WM_HELP, wParam, lParam)
                                             : FALSE;
        case WM_CLOSE:
            if (window->kind == WindowKind::Dialog) {
                return SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            return 0;
        case WM_INITDIALOG:
            return TRUE;
        case BM_CLICK:
            if (window->kind == WindowKind::Button) {
                return ClickButton(*window);
            }
            return 0;
        default:
            return 0;
    }
}

CWnd* CWndFromHandle(HWND hwnd) {
    NativeWindow* window = NativeWindowFromHandle(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    if (window->attached != nullptr) {
        return window->attached;
    }
    if (!window->wrapper) {
        switch (window->kind) {
            case WindowKind::Button:
                window->wrapper = std::make_unique<CButton>();
                break;
            case WindowKind::Edit:
                window->wrapper = std::make_unique<CEdit>();
                break;
            case WindowKind::ComboBox:
                window->wrapper = std::make_unique<CComboBox>();
                break;
            case WindowKind::Static:
                window->wrapper = std::make_unique<CStatic>();
                break;
            default:
                window->wrapper = std::make_unique<CWnd>();
                break;
        }
        window->wrapper->m_hWnd = window;
    }
    return window->wrapper.get();
}

void SetButtonCheck(NativeWindow* button, int state) {
    if (button == nullptr || !button->IsCheckBox()) {
        return;
    }
    const DWORD type = button->ButtonType();
    const int highest =
        type == BS_3STATE || type == BS_AUTO3STATE ? BST_INDETERMINATE : BST_CHECKED;
    const int clamped = state < BST_UNCHECKED ? BST_UNCHECKED : (state > highest ? highest : state);
    if (button->check != clamped) {
        button->check = clamped;
        button->needsPaint = true;
    }
}

void PaintPendingWindows(NativeWindow* root) {
    if (root == nullptr || !root->visible) {
        return;
    }
    if (root->needsPaint) {
        SendMessage(root, WM_PAINT);
        // A handler that does not begin painting leaves the window to the default painting.
        if (root->needsPaint) {
            DefaultWindowProc(root, WM_PAINT, 0, 0);
        }
    }
    // Children may be added while painting; walk by index.
    for (std::size_t i = 0; i < root->children.size(); ++i) {
        PaintPendingWindows(root->children[i].get());
    }
}
