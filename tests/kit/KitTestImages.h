#pragma once
#include "TestMedia.h"
#include "ThemeColours.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTest>
#include <QVector>
#include <QWidget>

// Small skin images made by the tests themselves, in memory or as double-density PNGs
// in the test's scratch folder.
namespace KitTestImages
{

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

// A four-frame sprite for a w x h logical control: 8w x 2h pixels, the frames
// normal, hover, pressed, disabled in shades of `base`.
inline QString sprite(const QString& name, int w, int h, QColor base = QColor(73, 60, 105))
{
    QImage img(8 * w, 2 * h, QImage::Format_ARGB32);
    QPainter p(&img);
    const QColor frames[4] = {base, base.lighter(130), base.darker(150), QColor(105, 104, 119)};
    for (int n = 0; n < 4; ++n)
        p.fillRect(n * 2 * w, 0, 2 * w, 2 * h, frames[n]);
    p.end();
    const QString path = TestMedia::scratchDir("skins") + "/" + name;
    img.save(path);
    return path;
}

// A plain face image of w x h logical pixels with a 1-pixel frame.
inline QString face(const QString& name, int w, int h, QColor fill = QColor(44, 36, 64),
                    QColor border = QColor(25, 17, 45))
{
    QImage img(2 * w, 2 * h, QImage::Format_ARGB32);
    img.fill(border);
    QPainter p(&img);
    p.fillRect(2, 2, 2 * w - 4, 2 * h - 4, fill);
    p.end();
    const QString path = TestMedia::scratchDir("skins") + "/" + name;
    img.save(path);
    return path;
}

// The widget and its children drawn over a transparent image, without background.
inline QImage snap(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// `window` shown as the active window, with `holder` holding the focus; false if not reached.
inline bool showWithFocusOn(QWidget& window, QWidget* holder)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    holder->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([holder] { return holder->hasFocus(); });
}

// The control as the screen shows it, its children and the focus mark included.
inline QImage picture(QWidget* control)
{
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The sides of a control's outer pixel ring that show the theme's accent in `focused` and not
// in `plain` (pictures of it with and without the focus), as "t", "l", "b", "r" in that order;
// the corners, where the mark is rounded, are left out.
inline QString accentSides(const QImage& focused, const QImage& plain)
{
    const int w = focused.width(), h = focused.height();
    const auto marked = [&](int x0, int y0, int dx, int dy, int n) {
        int hits = 0;
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i * dx, y = y0 + i * dy;
            hits += near(focused.pixelColor(x, y), Theme::kAccent, 8) &&
                    !near(plain.pixelColor(x, y), Theme::kAccent, 8);
        }
        return n > 0 && hits * 10 >= n * 9;
    };
    QString sides;
    if (marked(3, 0, 1, 0, w - 6))
        sides += 't';
    if (marked(0, 3, 0, 1, h - 6))
        sides += 'l';
    if (marked(3, h - 1, 1, 0, w - 6))
        sides += 'b';
    if (marked(w - 1, 3, 0, 1, h - 6))
        sides += 'r';
    return sides;
}

// Whether a count badge's text stays inside the badge: the box around the pixels of `area`
// that `ink` takes for text, grown by a pixel each way, has pixels `badge` takes for the
// badge at its four corners (the badge being convex, the whole box then lies in it). False
// when no text is found.
template <class Ink, class Badge>
bool inkInsideBadge(const QImage& shot, const QRect& area, Ink ink, Badge badge)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(shot.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return false;
    box.adjust(-1, -1, 1, 1);
    for (const QPoint& p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        if (!shot.rect().contains(p) || !badge(shot.pixelColor(p)))
            return false;
    return true;
}

inline QString missing()
{
    return TestMedia::scratchDir("skins") + "/no-such-image.png";
}

} // namespace KitTestImages
