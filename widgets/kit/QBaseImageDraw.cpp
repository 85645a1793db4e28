/*
 * Draws skin images and backgrounds by mapping a source rectangle in image pixels onto a target in
 * logical pixels, with smooth scaling. The button background derives its corner size from frame
 * and target, while the nine-patch is given its corners by the caller. The drawing helpers leave
 * the smoothing hint set on the painter. The path and line-spacing helpers only compute values and
 * draw nothing.
 */
#include "QBaseImageDraw.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace
{

QRectF doubled(const QRect& r)
{
    // Built from width and height because QRect::right() is one less than x + width; (5, 0, 10,
    // 10) becomes (10, 0, 20, 20).
    return QRectF(2.0 * r.x(), 2.0 * r.y(), 2.0 * r.width(), 2.0 * r.height());
}

void drawPart(QPainter& painter, const QRect& target, const QImage& image, const QRect& pixels)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(target), image, QRectF(pixels));
}

} // namespace

void QBaseImageDraw::drawImage(QPainter& painter, QRect target, QRect source, QImage& image)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(target), image, doubled(source));
}

void QBaseImageDraw::drawPixmap(QPainter& painter, QRect target, QRect source, QPixmap& pixmap)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(QRectF(target), pixmap, doubled(source));
}

void QBaseImageDraw::drawBtnImageBg(QPainter& painter, QRect target, QImage& frame, bool nineGrid)
{
    if (frame.isNull())
        return;
    const int pw = frame.width();
    const int ph = frame.height();
    const int x = target.x();
    const int y = target.y();
    const int w = target.width();
    const int h = target.height();
    if (!nineGrid) {
        // Clearing the lowest bit leaves out an odd last column or row, so a frame 41 pixels wide
        // is read as 40, in step with the halved sizes below.
        drawPart(painter, target, frame, QRect(0, 0, pw & ~1, ph & ~1));
        return;
    }
    const int iw = pw / 2;
    const int ih = ph / 2;
    // Corners are logical pixels. A 60x40 pixel frame is 30x20 logical; on a 100x15 target, cw is
    // min(30, 100) / 3 = 10 and ch is min(20, 15) / 3 = 5, leaving a middle of 80x5.
    const int cw = std::min(iw, w) / 3;
    const int ch = std::min(ih, h) / 3;
    const int mw = w - 2 * cw;
    const int mh = h - 2 * ch;

    drawPart(painter, QRect(x, y, cw, ch), frame, QRect(0, 0, 2 * cw, 2 * ch));
    // Source offsets are worked out in halved units and then doubled: with iw 30 and cw 10 the
    // right corner starts at pixel 40 and is 20 wide.
    drawPart(painter, QRect(x + w - cw, y, cw, ch), frame, QRect((iw - cw) * 2, 0, 2 * cw, 2 * ch));
    if (mw > 0)
        drawPart(painter, QRect(x + cw, y, mw, ch), frame,
                 QRect(2 * cw, 0, (iw - 2 * cw) * 2, 2 * ch));
    drawPart(painter, QRect(x, y + h - ch, cw, ch), frame, QRect(0, (ih - ch) * 2, 2 * cw, 2 * ch));
    drawPart(painter, QRect(x + w - cw, y + h - ch, cw, ch), frame,
             QRect((iw - cw) * 2, (ih - ch) * 2, 2 * cw, 2 * ch));
    if (mw > 0)
        drawPart(painter, QRect(x + cw, y + h - ch, mw, ch), frame,
                 QRect(2 * cw, (ih - ch) * 2, (iw - 2 * cw) * 2, 2 * ch));
    if (mh == 0)
        return;
    drawPart(painter, QRect(x, y + ch, cw, mh), frame, QRect(0, 2 * ch, 2 * cw, (ih - 2 * ch) * 2));
    drawPart(painter, QRect(x + w - cw, y + ch, cw, mh), frame,
             QRect((iw - cw) * 2, 2 * ch, 2 * cw, (ih - 2 * ch) * 2));
    // Zero when the frame is less than two pixels high, which leaves no source rows for the
    // centre.
    if (ih - 2 * ch == 0)
        return;
    drawPart(painter, QRect(x + cw, y + ch, mw, mh), frame,
             QRect(2 * cw, 2 * ch, (iw - 2 * cw) * 2, (ih - 2 * ch) * 2));
}

QPainterPath QBaseImageDraw::GetRoundedRectanglePath(QRectF rect, double radius)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    // The radius is capped at half the shorter side, rounded down: a 15x40 rectangle asked for
    // radius 10 gets 7, so opposite curves cannot overlap.
    const double r = std::min(radius, double(int(std::min(w, h)) / 2));
    // Starts at the right end of the top edge and runs left, down, right and up, with each corner
    // point as the control point of its curve, ending where it began.
    QPainterPath path(QPointF(x + w - r, y));
    path.lineTo(x + r, y);
    path.quadTo(x, y, x, y + r);
    path.lineTo(x, y + h - r);
    path.quadTo(x, y + h, x + r, y + h);
    path.lineTo(x + w - r, y + h);
    path.quadTo(x + w, y + h, x + w, y + h - r);
    path.lineTo(x + w, y + r);
    path.quadTo(x + w, y, x + w - r, y);
    return path;
}

int QBaseImageDraw::multiLineSpacing(const QFont& font)
{
    const int pixels = QFontInfo(font).pixelSize();
    // For a 12 px font that reports a spacing of 11, qCeil(14.4) gives 15, and 15 wins.
    return std::max(QFontMetrics(font).lineSpacing(), qCeil(pixels * 1.2));
}

void QBaseImageDraw::drawNinePatch(QPainter& painter, QRect target, const QImage& image,
                                   const rectSize corners[4], int imageScale)
{
    const int W = target.width();
    const int H = target.height();
    // Image sizes become logical, like the corners: 200 pixels at scale 2 give iw 100. With
    // corners 20 and 30 wide on a 300 wide target, the top edge stretches 50 logical pixels over
    // 250.
    const int iw = image.width() / imageScale;
    const int ih = image.height() / imageScale;
    const int a = corners[0].width, b = corners[0].height;
    const int c = corners[1].width, dd = corners[1].height;
    const int e = corners[2].width, f = corners[2].height;
    const int g = corners[3].width, h = corners[3].height;
    // Takes the destination relative to the target's top left and the source in logical units, and
    // scales only the source by imageScale.
    const auto piece = [&](const QRect& to, const QRect& from) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRectF pixels(from.x() * imageScale, from.y() * imageScale, from.width() * imageScale,
                            from.height() * imageScale);
        painter.drawImage(QRectF(to.translated(target.topLeft())), image, pixels);
    };
    piece(QRect(0, 0, a, b), QRect(0, 0, a, b));
    piece(QRect(W - c, 0, c, dd), QRect(iw - c, 0, c, dd));
    // The top edge takes its height from the top-right corner and the bottom edge from the
    // bottom-right one, so the pieces meet exactly when neighbouring corners agree in size.
    if (W - a - c > 0)
        piece(QRect(a, 0, W - a - c, dd), QRect(a, 0, iw - a - c, dd));
    piece(QRect(0, H - f, e, f), QRect(0, ih - f, e, f));
    piece(QRect(W - g, H - h, g, h), QRect(iw - g, ih - h, g, h));
    if (W - e - g > 0)
        piece(QRect(e, H - h, W - e - g, h), QRect(e, ih - h, iw - e - g, h));
    if (H - b - f > 0)
        piece(QRect(0, b, a, H - b - f), QRect(0, b, a, ih - b - f));
    if (H - dd - h > 0)
        piece(QRect(W - c, dd, c, H - dd - h), QRect(iw - c, dd, c, ih - dd - h));
    if (W - a - c > 0 && H - b - f > 0 && iw - a - c > 0 && ih - b - f > 0)
        piece(QRect(a, b, W - a - c, H - b - f), QRect(a, b, iw - a - c, ih - b - f));
}
