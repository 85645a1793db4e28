/*
 * Draws a dotted rectangle with sprite handles after a short wait. The paint count drives it: at
 * zero a paint only starts the timer, the ticks raise the count, and the second tick stops the
 * timer and asks for the real paint. Hiding sets the count back to zero.
 */
#include "QMediaDashedFrame.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

QMediaDashedFrame::QMediaDashedFrame(QWidget* parent) : QWidget(parent)
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &QMediaDashedFrame::UpdateTimer);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

QMediaDashedFrame::~QMediaDashedFrame()
{
    delete m_image;
}

void QMediaDashedFrame::setImage(QString path)
{
    delete m_image;
    m_image = new QImage(path);
}

bool QMediaDashedFrame::hasImage() const
{
    return m_image && !m_image->isNull();
}

void QMediaDashedFrame::showCenterImage(bool show)
{
    // Takes effect at the next paint; nothing is requested here.
    m_showCenter = show;
}

void QMediaDashedFrame::setVisible(bool visible)
{
    if (!visible) {
        // Blank the frame while it can still paint, so that it comes back blank.
        m_paintCount = 0;
        if (isVisible())
            repaint();
    }
    QWidget::setVisible(visible);
}

void QMediaDashedFrame::UpdateTimer()
{
    // The first tick finds 0 and only counts; the second finds 1, stops the timer and repaints,
    // about 100 ms after the wait began.
    const bool waited = m_paintCount > 0;
    ++m_paintCount;
    if (waited) {
        m_timer->stop();
        update();
    }
}

void QMediaDashedFrame::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_paintCount == 0) {
        // Starting a running timer restarts it, so further paints before the first tick prolong
        // the wait.
        m_timer->start(50);
        return;
    }
    if (!hasImage())
        return;
    const QImage& img = *m_image;
    // For a width of 106, w is 105: the right handle starts at w - 5 = 100 and its six pixels end
    // on the last column, while mx = 50 centres the middle one.
    const int w = width() - 1, h = height() - 1;
    const int iw = img.width(), ih = img.height();
    const int mx = (w - 5) / 2, my = (h - 5) / 2;
    QPainter p(this);
    auto piece = [&](int sx, int sy, int tx, int ty, int size) {
        p.drawImage(QPoint(tx, ty), img, QRect(sx, sy, size, size));
    };
    piece(0, 0, 0, 0, 6);
    piece((iw - 6) / 2, 0, mx, 0, 6);
    piece(iw - 6, 0, w - 5, 0, 6);
    piece(0, (ih - 6) / 2, 0, my, 6);
    if (m_showCenter)
        piece((iw - 16) / 2, (ih - 16) / 2, (w - 15) / 2, (h - 15) / 2, 16);
    piece(iw - 6, (ih - 6) / 2, w - 5, my, 6);
    piece(0, ih - 6, 0, h - 5, 6);
    piece((iw - 6) / 2, ih - 6, mx, h - 5, 6);
    piece(iw - 6, ih - 6, w - 5, h - 5, 6);

    // The two-pixel pen straddles its coordinate, so lines at 0 and at w + 1, which equals
    // width(), show one pixel inside the widget and lose the other to clipping.
    QPen pen(QColor(255, 255, 255, 255), 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.drawLine(6, 0, mx, 0);
    p.drawLine(mx + 6, 0, w - 5, 0);
    p.drawLine(w + 1, 6, w + 1, my);
    p.drawLine(w + 1, my + 6, w + 1, h - 5);
    p.drawLine(0, 6, 0, my);
    p.drawLine(0, my + 6, 0, h - 5);
    p.drawLine(6, h + 1, mx, h + 1);
    p.drawLine(mx + 6, h + 1, w - 5, h + 1);
}
