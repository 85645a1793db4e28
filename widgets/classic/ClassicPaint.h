#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// Drawing rules shared by the widgets of the first set.
namespace ClassicPaint
{

// The nine-patch rule: corners a third of the smaller of frame and target, copied at
// their size; edges and centre stretched between them.
void nineGrid(QPainter& painter, const QRect& target, const QImage& frame);

// Sprite frame k (x = k * P/4, P/4 x Q pixels) at pixel ratio 2.
QImage frame(const QImage& sprite, int k);

// The frame a state shows: 0 to 2 as they are, 3 (or 2 with the over state); -1 for
// any other state, which draws the whole sprite.
int frameOf(int state, bool overState);

// A rectangle of width 0 ends `left` pixels before the widget's right edge (margins
// equal on both sides), one of height 0 likewise at the bottom.
void completeSymmetric(QRect& rect, const QSize& widget);

// Text elided at the right: centred both ways when the rectangle's left is 0, else
// left-aligned and vertically centred. The painter's font is restored.
void elidedText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                const QColor& color);

// The Tahoma text font of a control on a copy of the painter's font.
QFont textFont(const QFont& base, const QString& family, int pixelSize, int weight = -1);

// A skin image at pixel ratio 2, or null when the file cannot be read.
QImage loadSkin(const QString& path);

// A new pixmap at the given pixel ratio, or null when the file cannot be read.
QPixmap* loadPixmap(const QString& path, qreal ratio = 2);

// Replaces `member` with the picture at `path`; false, keeping it, when it cannot be read.
bool replacePixmap(QPixmap*& member, const QString& path, qreal ratio = 2);
bool replaceImage(QImage*& member, const QString& path);

} // namespace ClassicPaint
