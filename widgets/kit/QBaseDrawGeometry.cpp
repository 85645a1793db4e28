/*
 * Works out which edge of a frameless window the pointer is on and what rectangle a drag, a drop,
 * maximising or centring leads to. hitTest yields an edge state, grabOffset measures how far the
 * pointer sits from that edge, and resized uses both to move it. The functions keep no state, so
 * the caller holds the edge state and the grab between events.
 */
#include "QBaseDrawGeometry.h"

#include <QPainterPath>
#include <QPolygon>

namespace QBaseDrawGeometry
{

// A corner counts for both its sides: TopLeft satisfies hasLeft and hasTop, which lets grabOffset
// and resized treat each axis alone.
bool hasLeft(int s)
{
    return s == Left || s == TopLeft || s == BottomLeft;
}
bool hasRight(int s)
{
    return s == Right || s == TopRight || s == BottomRight;
}
bool hasTop(int s)
{
    return s == Top || s == TopLeft || s == TopRight;
}
bool hasBottom(int s)
{
    return s == Bottom || s == BottomLeft || s == BottomRight;
}

int hitTest(const QRect& g, const QPoint& p, int s, int policy, const QMargins& m)
{
    const int L = g.left(), T = g.top(), R = g.right(), B = g.bottom();
    const int x = p.x(), y = p.y();
    const bool horizontal = policy & 1;
    const bool vertical = policy & 2;
    // The zones lie inside the transparent margin and include both ends: with L 100, a margin of 8
    // and s 4, x from 108 to 112 hits the left edge.
    const bool left = horizontal && x >= L + m.left() && x <= L + m.left() + s;
    const bool right = horizontal && x >= R - m.right() - s && x <= R - m.right();
    const bool top = vertical && y >= T + m.top() && y <= T + m.top() + s;
    const bool bottom = vertical && y >= B - m.bottom() - s && y <= B - m.bottom();
    // The bottom corners only test the lower bound of the bottom zone.
    const bool bottomCorner = vertical && y >= B - m.bottom() - s;
    if (left) {
        if (top)
            return TopLeft;
        if (bottomCorner)
            return BottomLeft;
        return Left;
    }
    if (right) {
        if (top)
            return TopRight;
        if (bottomCorner)
            return BottomRight;
        return Right;
    }
    if (top)
        return Top;
    if (bottom)
        return Bottom;
    return None;
}

QPoint grabOffset(int state, const QRect& g, const QPoint& p, const QPoint& previous)
{
    QPoint grab = previous;
    if (hasLeft(state))
        grab.setX(p.x() - g.left());
    else if (hasRight(state))
        grab.setX(g.right() - p.x());
    if (hasTop(state))
        grab.setY(p.y() - g.top());
    else if (hasBottom(state))
        grab.setY(g.bottom() - p.y());
    return grab;
}

QRect resized(const QRect& g, int state, const QPoint& p, const QPoint& grab, const QSize& minimum,
              int screenWidth, int availableHeight)
{
    int L = g.left(), T = g.top(), R = g.right(), B = g.bottom();
    const int mw = minimum.width(), mh = minimum.height();
    if (hasLeft(state)) {
        const int nl = p.x() - grab.x();
        // R - nl is the new width less one. An edge out of range stays where it is and is not
        // clamped: with R 499, a minimum of 300 and nl 200 the difference is 299, so L is kept.
        if (R - nl > mw && R - nl < screenWidth - 4)
            L = nl;
    }
    if (hasRight(state)) {
        const int nr = p.x() + grab.x();
        if (nr - L > mw && nr - L < screenWidth - 4)
            R = nr;
    }
    if (hasTop(state)) {
        const int nt = p.y() - grab.y();
        if (B - nt > mh && B - nt < availableHeight)
            T = nt;
    }
    if (hasBottom(state)) {
        const int nb = p.y() + grab.y();
        if (nb - T > mh && nb - T < availableHeight)
            B = nb;
    }
    return QRect(QPoint(L, T), QPoint(R, B));
}

// For a screen 1440 wide, an available area with top 25 and height 875, and margins of 8, the
// result starts at (-8, 17) and measures 1456 by 891.
QRect maximised(int screenWidth, const QRect& a, const QMargins& m)
{
    // Starts at the available area's top, so a panel above it does not hide the title.
    return QRect(-m.left(), a.top() - m.top(), screenWidth + m.left() + m.right(),
                 (a.bottom() - a.top() + 1) + m.top() + m.bottom());
}

int droppedTop(int top, int keep, int availableBottom)
{
    // With availableBottom 1079 and keep 40, a top of 1060 becomes 1039, while 1039 itself is left
    // alone.
    return top + keep > availableBottom ? availableBottom - keep : top;
}

QPoint centred(const QRect& outer, const QSize& inner)
{
    int x = outer.left() + (outer.width() - inner.width()) / 2;
    int y = outer.top() + (outer.height() - inner.height()) / 2;
    if (x <= 0)
        x = 50;
    if (y <= 0)
        y = 50;
    return QPoint(x, y);
}

QRegion insideBand(const QSize& size, const QMargins& band)
{
    // The skin draws its panels with corners of this radius (tools/resgen).
    const qreal kCorner = 6;
    const QRect inside = QRect(QPoint(0, 0), size).marginsRemoved(band);
    // A window no larger than its band has nothing inside, and the caller gets an empty region.
    if (inside.isEmpty())
        return QRegion();
    QPainterPath path;
    path.addRoundedRect(QRectF(inside), kCorner, kCorner);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace QBaseDrawGeometry
