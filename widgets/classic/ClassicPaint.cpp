/*
 * Stateless helpers that draw sprite frames and text for the widgets and load their pictures. The
 * replace functions build the new picture first and swap it in only on success, so a failed load
 * leaves the widget's old one in place.
 */
#include "ClassicPaint.h"

#include <KitImages.h>
#include <QBaseImageDraw.h>

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

namespace ClassicPaint
{

void nineGrid(QPainter& painter, const QRect& target, const QImage& frameImage)
{
    // The copy shares its pixels with the caller's image until one of them is written, so the
    // caller's frame stays as it was.
    QImage image = frameImage;
    QBaseImageDraw::drawBtnImageBg(painter, target, image, true);
}

QImage frame(const QImage& sprite, int k)
{
    return KitImages::spriteFrame(sprite, k);
}

int frameOf(int state, bool overState)
{
    switch (state) {
    case 0:
    case 1:
    case 2:
        return state;
    case 3:
        return overState ? 2 : 3;
    default:
        return -1;
    }
}

void completeSymmetric(QRect& rect, const QSize& widget)
{
    // With left 10 in a widget 100 wide, right becomes 89: width 80 and a margin of 10 on both
    // sides.
    if (rect.width() == 0)
        rect.setRight(widget.width() - 1 - rect.left());
    if (rect.height() == 0)
        rect.setBottom(widget.height() - 1 - rect.top());
}

void elidedText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                const QColor& color)
{
    const QFont previous = painter.font();
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    const int flags =
        rect.left() != 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    painter.drawText(rect, flags, shown);
    painter.setFont(previous);
}

QFont textFont(const QFont& base, const QString& family, int pixelSize, int weight)
{
    QFont font = base;
    // A negative weight keeps the weight of the base font, and a pixel size of 0 or less keeps its
    // size.
    if (weight >= 0)
        font.setWeight(weight);
    font.setFamily(family);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

QImage loadSkin(const QString& path)
{
    return KitImages::loadSkin(path);
}

QPixmap* loadPixmap(const QString& path, qreal ratio)
{
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return nullptr;
    pixmap.setDevicePixelRatio(ratio);
    // The caller owns the returned pixmap and must delete it.
    return new QPixmap(pixmap);
}

bool replacePixmap(QPixmap*& member, const QString& path, qreal ratio)
{
    QPixmap* pixmap = loadPixmap(path, ratio);
    if (!pixmap)
        return false;
    // `member` must be null or come from new, since it is deleted here.
    delete member;
    member = pixmap;
    return true;
}

bool replaceImage(QImage*& member, const QString& path)
{
    const QImage image = loadSkin(path);
    if (image.isNull())
        return false;
    delete member;
    member = new QImage(image);
    return true;
}

} // namespace ClassicPaint
