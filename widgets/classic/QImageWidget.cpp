/*
 * Paints an image across the whole widget or, when there is none, a solid colour. Both image
 * setters load through replaceImage() and return on failure before touching size or corners. A
 * loaded image takes precedence, so a colour set after it does not show.
 */
#include "QImageWidget.h"

#include "ClassicLog.h"
#include "ClassicPaint.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

QString QImageWidget::s_strAppPath;

QImageWidget::QImageWidget(QWidget* parent) : QWidget(parent)
{
    // The first widget fills the path shared by the class, so the application object must exist by
    // then. The trailing slash lets a file name be appended directly.
    if (s_strAppPath.isEmpty())
        s_strAppPath = QCoreApplication::applicationDirPath() + "/";
}

QImageWidget::~QImageWidget()
{
    delete m_bgImage;
    delete m_bgColor;
}

bool QImageWidget::replaceImage(const QString& path)
{
    return ClassicPaint::replaceImage(m_bgImage, path);
}

bool QImageWidget::SetImageBackgroud(QString path, bool fixSize)
{
    if (!replaceImage(path))
        return false;
    // Without fixSize the widget keeps its size; the corners are left alone in both cases.
    if (fixSize)
        setFixedSize(m_bgImage->width() / 2, m_bgImage->height() / 2);
    return true;
}

void QImageWidget::setBackgroundImage(QString path, bool resizable)
{
    if (!replaceImage(path))
        return;
    const QSize logical(m_bgImage->width() / 2, m_bgImage->height() / 2);
    if (resizable)
        resize(logical);
    else
        setFixedSize(logical);
    // A sixth of the pixel size is a third of the logical size: a 120 by 60 image gives a 60 by 30
    // widget and corners of 20 by 10.
    m_corners.setAll(rectSize(m_bgImage->width() / 6, m_bgImage->height() / 6));
    repaint();
}

void QImageWidget::setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                                   rectSize bottomRight)
{
    m_corners.set(topLeft, topRight, bottomLeft, bottomRight);
    repaint();
}

void QImageWidget::setBackgroundColor(int r, int g, int b)
{
    // Frees the earlier colour, if there was one. No repaint is requested, so the new colour
    // appears with the next paint.
    delete m_bgColor;
    m_bgColor = new QColor(r, g, b);
}

void QImageWidget::mousePressEvent(QMouseEvent* e)
{
    if (m_bGrabEnable)
        m_bPressed = true;
    QWidget::mousePressEvent(e);
}

void QImageWidget::mouseReleaseEvent(QMouseEvent* e)
{
    m_bPressed = false;
    QWidget::mouseReleaseEvent(e);
}

void QImageWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bGrabEnable && m_bPressed) {
        move(e->globalPos());
        qCDebug(lcClassic, "%d %d %d", int(e->button()), e->globalX(), e->globalY());
    }
    QWidget::mouseMoveEvent(e);
}

void QImageWidget::imageDrawRect(QPainter& painter, QRect target, QImage image)
{
    ClassicPaint::nineGrid(painter, target, image);
}

void QImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bgImage)
        imageDrawRect(painter, rect(), *m_bgImage);
    else if (m_bgColor)
        painter.fillRect(rect(), *m_bgColor);
}
