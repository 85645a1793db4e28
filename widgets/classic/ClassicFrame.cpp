/*
 * Lets a window be resized by dragging its edges. A hover move finds the zone under the pointer
 * and stores the offset to the grabbed edges; a resize step then turns zone, offset and pointer
 * into a new geometry. Tracker carries both values between events, so hover has to run before
 * resizeStep. Zones and cursors are worked out here, while QBaseDrawGeometry computes the offsets
 * and the resized rectangle.
 */
#include "ClassicFrame.h"

#include <QBaseDrawGeometry.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace ClassicFrame
{

// The first matching test wins, so where bands overlap the lower zone number is returned. QRect's
// right and bottom are inclusive: a window of 800 by 600 at (0, 0) has R = 799 and B = 599, so
// with a corner of 8 the bottom-right square starts at (791, 591).
int zone(const QRect& g, const QPoint& p, const Bands& b, bool horizontal)
{
    const int L = g.left(), T = g.top(), R = g.right(), B = g.bottom();
    const int x = p.x(), y = p.y();
    const bool middleY = y > T + b.sideTop && y < B - b.sideBottom;
    const bool middleX = x > L + b.edgeSide && x < R - b.edgeSide;
    const bool cornerLeft = x >= L && x <= L + b.corner;
    const bool cornerRight = x >= R - b.corner && x <= R;
    const bool cornerTop = y >= T && y <= T + b.corner;
    const bool cornerBottom = y >= B - b.corner && y <= B;
    if (horizontal && x >= L && x <= L + b.side && middleY)
        return 1;
    if (horizontal && cornerLeft && cornerTop)
        return 2;
    if (y >= T && y <= T + b.topBottom && middleX)
        return 3;
    if (horizontal && cornerRight && cornerTop)
        return 4;
    if (horizontal && x >= R - b.side && x <= R && middleY)
        return 5;
    if (horizontal && cornerRight && cornerBottom)
        return 6;
    if (y >= B - b.topBottom && y <= B && middleX)
        return 7;
    if (horizontal && cornerLeft && cornerBottom)
        return 8;
    return 0;
}

Qt::CursorShape cursorOf(int z)
{
    switch (z) {
    case 1:
    case 5:
        return Qt::SizeHorCursor;
    case 3:
    case 7:
        return Qt::SizeVerCursor;
    case 2:
    case 6:
        return Qt::SizeFDiagCursor;
    case 4:
    case 8:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QPoint grabOffset(int z, const QRect& geometry, const QPoint& global, const QPoint& previous)
{
    return QBaseDrawGeometry::grabOffset(z, geometry, global, previous);
}

int desktopWidth()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().width() : 0;
}

int availableHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

QRect resized(const QWidget* window, int z, const QPoint& global, const QPoint& grab)
{
    return QBaseDrawGeometry::resized(window->geometry(), z, global, grab, window->minimumSize(),
                                      desktopWidth(), availableHeight());
}

void Tracker::press(const QWidget& window, QMouseEvent* e)
{
    m_pressOffset = e->globalPos() - window.pos();
    if (e->button() == Qt::LeftButton)
        m_bPressed = true;
}

void Tracker::hover(QWidget& window, QMouseEvent* e, bool horizontal)
{
    const QPoint global = e->globalPos();
    // The namespace has to be named, because Tracker's own zone() hides the free function here.
    m_resizeZone = ClassicFrame::zone(window.geometry(), global, m_bands, horizontal);
    window.setCursor(cursorOf(m_resizeZone));
    if (m_resizeZone != 0)
        m_edgeOffset = grabOffset(m_resizeZone, window.geometry(), global, m_edgeOffset);
}

void Tracker::resizeStep(QWidget& window, QMouseEvent* e)
{
    // The count starts at 1 and is not reset between drags: call 1 is skipped, call 2 applied,
    // call 3 skipped.
    if (m_resizeEventCount++ % 2 == 1)
        return;
    window.setGeometry(resized(&window, m_resizeZone, e->globalPos(), m_edgeOffset));
    window.update();
}

} // namespace ClassicFrame
