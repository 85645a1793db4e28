/*
 * Draws a button that can carry a picture over a plain fill and a colour swatch on top. The
 * setTagImg overloads store the picture with its rectangle and ask for a repaint; paintEvent lets
 * the base paint first, then covers its skin and draws the picture where pictureTarget fits it.
 */
#include "QZQButtonExtend.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QZQButtonExtend::QZQButtonExtend(QWidget* parent) : QZQBaseButton(parent) {}

QZQButtonExtend::~QZQButtonExtend()
{
    delete m_picture;
}

void QZQButtonExtend::replacePicture(const QPixmap& picture, QRect rect)
{
    delete m_picture;
    m_picture = new QPixmap(picture);
    m_pictureRect = rect;
}

bool QZQButtonExtend::setTagImg(QRect rect, QImage image)
{
    // A null image only lowers the flag; the old picture stays allocated until the next
    // replacement or the destructor.
    if (image.isNull()) {
        m_hasImage = false;
    } else {
        m_hasImage = true;
        replacePicture(QPixmap::fromImage(image), rect);
    }
    update();
    return m_hasImage;
}

bool QZQButtonExtend::setTagImg(QRect rect, QString path)
{
    if (path.isEmpty()) {
        m_hasImage = false;
    } else {
        // A file that does not load gives a null picture, which draws nothing.
        m_hasImage = true;
        replacePicture(QPixmap(path), rect);
    }
    update();
    return m_hasImage;
}

bool QZQButtonExtend::setTagImg(QRect rect, std::string data)
{
    QImage image;
    // Empty or undecodable bytes leave the image null, so the overload called below switches the
    // picture off and returns false.
    if (!data.empty())
        image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size()));
    return setTagImg(rect, image);
}

void QZQButtonExtend::setBackgroundColor(QColor color)
{
    m_backgroundColor = color;
}

void QZQButtonExtend::setIconColor(QColor color)
{
    m_iconColor = color;
    update();
}

void QZQButtonExtend::setIconColorRect(QRect rect)
{
    m_iconRect = rect;
    update();
}

QRect QZQButtonExtend::pictureTarget() const
{
    if (!m_hasImage || !m_picture || m_picture->isNull())
        return QRect();
    const QRect r = m_pictureRect;
    const long long pw = m_picture->width(), ph = m_picture->height();
    // The longer side fills the rectangle and the other is centred: a 400 by 200 picture in a 100
    // by 100 rectangle becomes 100 by 50, moved down by 25.
    if (pw > ph) {
        const int h = int(ph * r.width() / pw);
        return QRect(r.x(), r.y() + (r.height() - h) / 2, r.width(), h);
    }
    if (ph > pw) {
        const int w = int(pw * r.height() / ph);
        return QRect(r.x() + (r.width() - w) / 2, r.y(), w, r.height());
    }
    return r;
}

void QZQButtonExtend::paintEvent(QPaintEvent* event)
{
    QZQBaseButton::paintEvent(event);
    QPainter painter(this);
    if (m_hasImage) {
        painter.fillRect(rect(), m_backgroundColor);
        const QRect target = pictureTarget();
        if (!target.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawPixmap(target, *m_picture);
        }
    }
    if (m_iconRect.isValid()) {
        painter.fillRect(m_iconRect, m_iconColor);
        QPainterPath outline;
        outline.addRect(m_iconRect);
        painter.setPen(QColor(128, 128, 128, 255));
        painter.drawPath(outline);
    }
}
