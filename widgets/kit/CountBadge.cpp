#include "CountBadge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace CountBadge
{

QString text(int count)
{
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

QRect outline(const QRect& circle, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(text);
    // Hinted glyphs may stand wider than their measured ink: the advance bounds them too.
    const int inkWidth = std::max(ink.width(), metrics.horizontalAdvance(text));
    const double radius = circle.height() / 2.0;
    const double halfInk = ink.height() / 2.0;
    // How far in from the badge's side the round end lets the ink's corners come; one more
    // pixel keeps the smoothed edge of the glyphs off the rim.
    const double inset =
        (halfInk < radius ? radius - std::sqrt(radius * radius - halfInk * halfInk) : radius) + 1;
    const int width = int(std::ceil(inkWidth + 2 * inset));
    if (width <= circle.width())
        return circle;
    return QRect(circle.right() + 1 - width, circle.top(), width, circle.height());
}

void drawImage(QPainter& painter, const QRect& outline, const QImage& image)
{
    const int half = image.width() / 2;
    const double x = outline.x(), y = outline.y(), w = outline.width(), h = outline.height();
    const double end = std::min(w, h) / 2;
    painter.drawImage(QRectF(x, y, end, h), image, QRectF(0, 0, half, image.height()));
    painter.drawImage(QRectF(x + w - end, y, end, h), image,
                      QRectF(image.width() - half, 0, half, image.height()));
    if (w > 2 * end)
        painter.drawImage(QRectF(x + end, y, w - 2 * end, h), image,
                          QRectF(half, 0, 1, image.height()));
}

void drawText(QPainter& painter, const QRect& outline, const QString& text)
{
    // Across by the advance, which hinting keeps to; up and down by the ink, so that digits
    // without descenders sit in the middle.
    const QFontMetrics metrics = painter.fontMetrics();
    const QPointF centre = QRectF(outline).center();
    const double inkMiddle = QRectF(metrics.tightBoundingRect(text)).center().y();
    painter.drawText(
        QPointF(centre.x() - metrics.horizontalAdvance(text) / 2.0, centre.y() - inkMiddle), text);
}

} // namespace CountBadge
