#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVector>

// Small skin images made by the tests themselves.
namespace KitTestImages {

// A sprite of four frames side by side, each frameW x h pixels filled with its colour.
inline QImage sprite(int frameW, int h, const QVector<QColor>& colors)
{
    QImage image(frameW * 4, h, QImage::Format_ARGB32);
    QPainter p(&image);
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * frameW, 0, frameW, h, colors.value(i));
    return image;
}

inline QImage filled(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QString save(const QImage& image, const QString& path)
{
    image.save(path, "PNG");
    return path;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace KitTestImages
