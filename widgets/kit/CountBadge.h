#pragma once
#include <QRect>
#include <QString>

class QFont;
class QImage;
class QPainter;

// The count badge buttons draw in a corner: a round badge that grows to the left into a
// pill when its text is too wide for the circle, the text in its middle.
namespace CountBadge
{

// The count as the badge shows it: "99+" past 99.
QString text(int count);

// The badge for `text` drawn in `font`: `circle` while the text fits inside it, else a pill
// as high as `circle`, its right edge kept, wide enough for the text to clear the round ends.
QRect outline(const QRect& circle, const QString& text, const QFont& font);

// A round badge picture stretched to `outline`: its halves as the round ends, its middle
// column drawn out between them.
void drawImage(QPainter& painter, const QRect& outline, const QImage& image);

// `text` in the painter's font and pen, in the middle of `outline`.
void drawText(QPainter& painter, const QRect& outline, const QString& text);

} // namespace CountBadge
