#include "NativeWindow.h"

#include "CompositingWatch.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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

void showMinimized(QWidget* widget)
{
    if (widget && widget->window())
        widget->window()->showMinimized();
}

} // namespace NativeWindow
