/*
 * Forwards both calls unchanged to QBaseImageDraw, so any conversion of the logical source
 * rectangle is left to it.
 */
#include "QImagaeRatioDraw.h"

#include <QBaseImageDraw.h>

void QImagaeRatioDraw::drawImage(QPainter& painter, QRect target, QRect source, QImage image)
{
    QBaseImageDraw::drawImage(painter, target, source, image);
}

void QImagaeRatioDraw::drawPixmap(QPainter& painter, QRect target, QRect source, QPixmap pixmap)
{
    QBaseImageDraw::drawPixmap(painter, target, source, pixmap);
}
