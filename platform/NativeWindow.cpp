#include "NativeWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true; // Wayland composites every window; offscreen images keep their alpha
    // A compositing manager owns the selection _NET_WM_CM_S<screen>. A short connection
    // of our own keeps this free of the window system plug-in's internals.
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    bool owned = true;
    if (!xcb_connection_has_error(c)) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
            std::free(atom);
        }
    }
    xcb_disconnect(c);
    return owned;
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

void showMinimized(QWidget* widget)
{
    if (widget && widget->window())
        widget->window()->showMinimized();
}

} // namespace NativeWindow
