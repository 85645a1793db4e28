#include "NativeWindow.h"

#include "CompositingWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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

namespace
{
// A point of the X screen in Qt's global coordinates: a screen keeps its origin, and its
// pixels within it are divided by its ratio, as Qt scales them.
QPoint fromServerPixels(const QPoint& native, const QScreen* fallback)
{
    const QScreen* on = fallback;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (QRect(g.topLeft(), g.size() * s->devicePixelRatio()).contains(native)) {
            on = s;
            break;
        }
    }
    if (!on)
        return native;
    const QPoint origin = on->geometry().topLeft();
    return origin + (native - origin) / on->devicePixelRatio();
}
} // namespace

QPoint placedOrigin(QWidget* widget)
{
    if (!widget)
        return QPoint(0, 0);
    QWidget* top = widget->window();
    const QPoint recorded = top->geometry().topLeft();
    xcb_connection_t* const c = connectionFor(top);
    if (!c)
        return recorded;
    const auto own = xcb_window_t(top->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, own, root, 0, 0), nullptr);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, own), nullptr);
    QPoint placed = recorded;
    if (at && size) {
        placed = fromServerPixels(QPoint(at->dst_x, at->dst_y), top->screen());
        if (placed != recorded) {
            // The synthetic notice a window manager sends after moving a window's frame: Qt
            // takes its place as given, where it asks the server about a real one.
            xcb_configure_notify_event_t notice{};
            notice.response_type = XCB_CONFIGURE_NOTIFY;
            notice.event = own;
            notice.window = own;
            notice.above_sibling = XCB_NONE;
            notice.x = at->dst_x;
            notice.y = at->dst_y;
            notice.width = size->width;
            notice.height = size->height;
            // The server copies 32 bytes, every event's length; the notice has 28.
            char event[32] = {};
            static_assert(sizeof(notice) <= sizeof(event), "an X event is 32 bytes");
            std::memcpy(event, &notice, sizeof(notice));
            xcb_send_event(c, false, own, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
            xcb_flush(c);
        }
    }
    std::free(at);
    std::free(size);
    return placed;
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

namespace
{
// The errors of Qt's walk down the window tree (QXcbScreen::topLevelAt) on a window another
// client has taken down between two of its requests.
class VanishedWindowFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        xcb_connection_t* const c = QX11Info::connection();
        if (type != "xcb_generic_event_t" || !c)
            return false;
        const auto* e = static_cast<const xcb_generic_error_t*>(message);
        const xcb_setup_t* setup = xcb_get_setup(c);
        return e->response_type == 0 && e->error_code == XCB_WINDOW &&
               e->major_code == XCB_TRANSLATE_COORDINATES &&
               (e->resource_id & ~setup->resource_id_mask) != setup->resource_id_base;
    }
};
} // namespace

void quietVanishedForeignWindows()
{
    static VanishedWindowFilter filter;
    static QPointer<QCoreApplication> installedIn;
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || installedIn == app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    installedIn = app;
    app->installNativeEventFilter(&filter);
}

} // namespace NativeWindow
