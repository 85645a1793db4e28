/*
 * Starts a property animation on a window and returns at once; the window closes later, when the
 * animation's finished signal fires. Each animation is a child of its window and deletes itself
 * when it stops.
 */
#include "QDialogColseAnimation.h"

#include <QPropertyAnimation>
#include <QWidget>

void QDialogColseAnimation::ColseTransparentAnimation(QWidget& window)
{
    auto* animation = new QPropertyAnimation(&window, "windowOpacity");
    animation->setDuration(400);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    QObject::connect(animation, &QPropertyAnimation::finished, &window, &QWidget::close);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QDialogColseAnimation::startCloseGeometryAnimation(QWidget& window)
{
    // A minimum height would stop the window from shrinking to a line, so it is lifted first.
    window.setMinimumSize(0, 0);
    const QRect from = window.geometry();
    // A window at top 100 with height 300 ends at top 250 with height 0.
    QRect to(from.left(), from.top() + from.height() / 2, from.width(), 0);
    auto* animation = new QPropertyAnimation(&window, "geometry");
    animation->setDuration(150);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, &window, &QWidget::close);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
