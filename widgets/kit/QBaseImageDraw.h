#pragma once

#include "rectSize.h"
#include <QFont>

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QRectF>

class QPainter;

// Static helpers that put parts of double-density skin images on screen.
// Callers work in logical pixels; source rectangles are doubled into image pixels.
class QBaseImageDraw
{
public:
    QBaseImageDraw() {}
    QBaseImageDraw(const QBaseImageDraw&) {}

    static void drawImage(QPainter& painter, QRect target, QRect source, QImage& image);
    static void drawPixmap(QPainter& painter, QRect target, QRect source, QPixmap& pixmap);
    // One sprite frame as a button or field background; nineGrid keeps the corners
    // at a third of the smaller of frame and target and stretches the rest.
    static void drawBtnImageBg(QPainter& painter, QRect target, QImage& frame, bool nineGrid);
    static QPainterPath GetRoundedRectanglePath(QRectF rect, double radius);
    // Distance between the baselines of multi-line text in the font: the font's own line
    // spacing, but at least 1.2 times its pixel size. The bundled Tahoma reports 11 px at
    // 12 px, which lets descenders touch the next line.
    static int multiLineSpacing(const QFont& font);
    // A window background as a nine-patch with the given corners (top-left, top-right,
    // bottom-left, bottom-right): corners at their size, edges and centre stretched,
    // each piece only where target and image have room. `imageScale` is the image's
    // pixel ratio (2 for skins).
    static void drawNinePatch(QPainter& painter, QRect target, const QImage& image,
                              const rectSize corners[4], int imageScale = 2);
};
