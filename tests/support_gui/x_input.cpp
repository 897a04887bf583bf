#include "tests/support_gui/x_input.h"

// The test framework and the toolkit come before the X headers, whose macros (None, Bool)
// would clash with their names.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <map>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace daderud_test {

namespace {

Display* XDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

void Key(KeySym sym, bool down) {
    Display* d = XDisplay();
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0) {
        ADD_FAILURE() << "The X server has no key for keysym " << sym;
        return;
    }
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

void Modifiers(unsigned modifiers, bool down) {
    if ((modifiers & kShift) != 0) {
        Key(XK_Shift_L, down);
    }
    if ((modifiers & kControl) != 0) {
        Key(XK_Control_L, down);
    }
    if ((modifiers & kAlt) != 0) {
        Key(XK_Alt_L, down);
    }
}

KeySym SymOf(char c, bool& shift) {
    static const std::map<char, std::pair<const char*, bool>> punctuation = {
        {'.', {"period", false}},    {',', {"comma", false}},    {'-', {"minus", false}},
        {' ', {"space", false}},     {'/', {"slash", false}},    {'(', {"parenleft", true}},
        {')', {"parenright", true}}, {':', {"colon", true}},     {'_', {"underscore", true}},
        {'+', {"plus", true}},       {'&', {"ampersand", true}},
    };
    shift = false;
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return XStringToKeysym(std::string(1, static_cast<char>(c - 'A' + 'a')).c_str());
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return XStringToKeysym(std::string(1, c).c_str());
    }
    const auto it = punctuation.find(c);
    if (it == punctuation.end()) {
        return NoSymbol;
    }
    shift = it->second.second;
    return XStringToKeysym(it->second.first);
}

gboolean CountDraw(GtkWidget*, cairo_t*, gpointer counter) {
    ++*static_cast<int*>(counter);
    return FALSE;
}

gboolean Expire(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

// A window of its own whose property changes mark a point in the stream of events from the X
// server: once the toolkit has dispatched the change, it has dispatched every event before it
// (the toolkit may hold events back while it draws a frame, so that an empty queue says
// nothing).
struct SettleMarker {
    GtkWidget* window = nullptr;
    Atom atom = 0;
    long sent = 0;
    long seen = 0;
};

gboolean CountMarker(GtkWidget*, GdkEventProperty* event, gpointer data) {
    auto* marker = static_cast<SettleMarker*>(data);
    if (gdk_x11_atom_to_xatom(event->atom) == marker->atom) {
        ++marker->seen;
    }
    return FALSE;
}

SettleMarker& Marker() {
    static SettleMarker marker = [] {
        SettleMarker m;
        m.window = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_widget_add_events(m.window, GDK_PROPERTY_CHANGE_MASK);
        gtk_widget_realize(m.window);
        m.atom = XInternAtom(XDisplay(), "_DADERUD_SETTLE", False);
        return m;
    }();
    static const gulong handler =
        g_signal_connect(marker.window, "property-notify-event", G_CALLBACK(CountMarker), &marker);
    (void)handler;
    return marker;
}

}  // namespace

void FocusTopLevel(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    GtkWidget* widget = top != nullptr ? top->GetHandle() : nullptr;
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr || !gdk_window_is_viewable(gdk)) {
        ADD_FAILURE() << "The window is not on the screen";
        return;
    }
    // Windows shown or moved by the last input are laid out in the next frame; input waits
    // for it, as a person waits to see the control before clicking it.
    WaitUntilDrawn(*top);
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(XDisplay(), GDK_WINDOW_XID(gdk), RevertToParent, CurrentTime);
    if (gdk_x11_display_error_trap_pop(display) != 0) {
        ADD_FAILURE() << "The window could not take the keyboard focus";
    }
    Settle();
}

void CloseTopLevel(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    GtkWidget* widget = top != nullptr ? top->GetHandle() : nullptr;
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr) {
        ADD_FAILURE() << "The window is not on the screen";
        return;
    }
    Display* d = XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gdk);
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, GDK_WINDOW_XID(gdk), False, NoEventMask, &event);
    Settle();
}

void ClickAt(wxWindow& window, int x, int y) {
    const wxSize size = window.GetSize();
    const wxPoint origin = window.GetScreenPosition();
    const int px = origin.x + (x >= 0 ? x : size.x / 2);
    const int py = origin.y + (y >= 0 ? y : size.y / 2);
    Display* d = XDisplay();
    XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Settle();
}

void ClickWidget(GtkWidget* widget) {
    GtkWidget* top = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
    GdkWindow* gdk = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (gdk == nullptr || !gtk_widget_get_mapped(widget)) {
        ADD_FAILURE() << "The widget is not on the screen";
        return;
    }
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, top, box.width / 2, box.height / 2, &x, &y);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gdk, &originX, &originY);
    Display* d = XDisplay();
    XTestFakeMotionEvent(d, -1, originX + x, originY + y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Settle();
}

void PressKey(const std::string& keyName, unsigned modifiers) {
    const KeySym sym = XStringToKeysym(keyName.c_str());
    if (sym == NoSymbol) {
        ADD_FAILURE() << "No such key: " << keyName;
        return;
    }
    Modifiers(modifiers, true);
    Key(sym, true);
    Key(sym, false);
    Modifiers(modifiers, false);
    Settle();
}

void TypeKeys(const std::string& text) {
    for (char c : text) {
        bool shift = false;
        const KeySym sym = SymOf(c, shift);
        if (sym == NoSymbol) {
            ADD_FAILURE() << "Cannot type '" << c << "'";
            continue;
        }
        if (shift) {
            Key(XK_Shift_L, true);
        }
        Key(sym, true);
        Key(sym, false);
        if (shift) {
            Key(XK_Shift_L, false);
        }
    }
    Settle();
}

void Settle() {
    SettleMarker& marker = Marker();
    const long target = ++marker.sent;
    const unsigned long value = static_cast<unsigned long>(target);
    XChangeProperty(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(marker.window)), marker.atom,
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(XDisplay());
    bool expired = false;
    const guint timer = g_timeout_add_seconds(20, &Expire, &expired);
    while (marker.seen < target && !expired) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!expired) {
        g_source_remove(timer);
    } else {
        ADD_FAILURE() << "The events of the input were not dispatched";
    }
    // What the events led to (a posted call, a redraw request) runs before the next input.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void WaitUntilDrawn(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    if (widget == nullptr) {
        return;
    }
    Settle();
    int draws = 0;
    bool expired = false;
    const gulong handler = g_signal_connect_after(widget, "draw", G_CALLBACK(CountDraw), &draws);
    const guint timer = g_timeout_add_seconds(20, &Expire, &expired);
    gtk_widget_queue_draw(widget);
    while (draws == 0 && !expired) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!expired) {
        g_source_remove(timer);
    }
    g_signal_handler_disconnect(widget, handler);
    if (expired) {
        ADD_FAILURE() << "The window was not drawn";
    }
    Settle();
}

}  // namespace daderud_test
