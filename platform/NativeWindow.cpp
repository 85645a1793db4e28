#include "NativeWindow.h"

#include "CompositingWatch.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace NativeWindow
{

namespace
{
QWindow* handleOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* top = widget->window();
    return top ? top->windowHandle() : nullptr;
}

// Qt's own connection to the X server, where the top-level window has a native window there;
// null elsewhere. Qt's own, not a second one: the server answers after every request Qt sent
// before (a pointer warp, a focus change), which a second connection would not promise.
xcb_connection_t* connectionFor(QWidget* top)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !top->testAttribute(Qt::WA_WState_Created))
        return nullptr;
    xcb_connection_t* const c = QX11Info::connection();
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}
} // namespace

QPoint frameOrigin(QWidget* widget)
{
    QWindow* handle = handleOf(widget);
    if (!handle || !widget->window()->testAttribute(Qt::WA_WState_Created))
        return QPoint(0, 0);
    return handle->framePosition();
}

bool clientPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool compositingActive()
{
    return CompositingWatch::instance()->active();
}

bool startSystemMove(QWidget* widget)
{
    QWindow* handle = handleOf(widget);
    return handle && handle->startSystemMove();
}

bool startSystemResize(QWidget* widget, Qt::Edges edges)
{
    QWindow* handle = handleOf(widget);
    return handle && handle->startSystemResize(edges);
}

QPoint pointerIn(QWidget* widget)
{
    if (!widget)
        return QPoint(0, 0);
    QWidget* top = widget->window();
    if (xcb_connection_t* const c = connectionFor(top)) {
        xcb_query_pointer_reply_t* r =
            xcb_query_pointer_reply(c, xcb_query_pointer(c, xcb_window_t(top->winId())), nullptr);
        const bool known = r && r->same_screen;
        const QPoint inTop = known ? QPoint(r->win_x, r->win_y) : QPoint();
        std::free(r);
        if (known)
            return (inTop / top->devicePixelRatioF()) - widget->mapTo(top, QPoint(0, 0));
    }
    return widget->mapFromGlobal(QCursor::pos());
}

void showMinimized(QWidget* widget)
{
    if (widget && widget->window())
        widget->window()->showMinimized();
}

void reclaimActivation(QWidget* widget)
{
    QWidget* top = widget ? widget->window() : nullptr;
    xcb_connection_t* const c = top ? connectionFor(top) : nullptr;
    if (!c || !top->isVisible() || QGuiApplication::focusWindow() == top->windowHandle())
        return;
    const auto own = xcb_window_t(top->winId());
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ours = r && r->focus == own;
    std::free(r);
    if (!ours)
        return;
    // Setting the focus where it already is sends no event: away and back, in one go, so that
    // a window manager sees the focus come back before it would look for another window.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, own, XCB_CURRENT_TIME);
    xcb_flush(c);
}

} // namespace NativeWindow
