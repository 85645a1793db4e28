#pragma once
#include <QWidget>

// The forms' layout rules count a widget's last column and row, not the one past it.
namespace EditFormGeometry
{

inline int right(const QWidget* w)
{
    return w->x() + w->width() - 1;
}

inline int bottom(const QWidget* w)
{
    return w->y() + w->height() - 1;
}

} // namespace EditFormGeometry
