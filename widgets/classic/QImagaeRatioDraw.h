#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>

class QPainter;

// Draws a part of a double-density skin image, given in logical pixels, into a
// rectangle of a widget. Never instantiated; both operations are static.
class QImagaeRatioDraw : public QObject
{
    Q_OBJECT
public:
    explicit QImagaeRatioDraw(QObject* parent = nullptr) : QObject(parent) {}

    static void drawImage(QPainter& painter, QRect target, QRect source, QImage image);
    static void drawPixmap(QPainter& painter, QRect target, QRect source, QPixmap pixmap);
};
