/*
 * Places dashed frames over a video and hands mouse events on as signals. The video frame is
 * created on the first setDashedFrame call, while item frames are appended to a list and addressed
 * by their index. The stored video rectangle is the origin for later relative placements, so it
 * has to be set before them.
 */
#include "QMediaBorderFrame.h"

#include <QMouseEvent>
#include <QPainter>

#include "QMediaDashedFrame.h"
#include "VECommonClass.h"

namespace
{
QString borderSprite()
{
    return VECommonClass::getCustomResPath() + "/bg_border_line.png";
}
} // namespace

QMediaBorderFrame::QMediaBorderFrame(QWidget* parent) : QZQWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

QMediaBorderFrame::~QMediaBorderFrame()
{
    // Deleting a child widget removes it from its parent, so QWidget's own destructor does not
    // delete these again.
    delete m_videoFrame;
    qDeleteAll(m_items);
}

void QMediaBorderFrame::setDashedFrame(QRect rect, bool isVideoRect)
{
    if (!m_videoFrame) {
        m_videoFrame = new QMediaDashedFrame(this);
        m_videoFrame->setImage(borderSprite());
        m_videoFrame->show();
    }
    if (isVideoRect) {
        m_videoRect = rect;
        m_videoFrame->setGeometry(rect);
    } else {
        // Here the rectangle is relative to the video: with the video at (100, 50), a rectangle at
        // (10, 20) lands at (110, 70).
        m_videoFrame->setGeometry(rect.translated(m_videoRect.topLeft()));
    }
}

void QMediaBorderFrame::addDashFrameItem(QRect rect)
{
    auto* item = new QMediaDashedFrame(this);
    // Lets presses on an item frame reach this overlay, which relays them.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    item->setImage(borderSprite());
    item->showCenterImage(false);
    item->setGeometry(rect);
    m_items.append(item);
}

void QMediaBorderFrame::setDashFrameItemForList(QRect rect, int index)
{
    if (isValid(index))
        m_items.at(index)->setGeometry(rect);
}

void QMediaBorderFrame::setDashFrameItemShow(int index, bool show)
{
    if (isValid(index))
        m_items.at(index)->setVisible(show);
}

bool QMediaBorderFrame::isValid(int index) const
{
    return index >= 0 && index < m_items.size();
}

void QMediaBorderFrame::setDashedFrameRect(QMediaDashedFrame* frame, QRect rect)
{
    if (frame)
        frame->setGeometry(rect);
}

void QMediaBorderFrame::paintEvent(QPaintEvent*)
{
    // Alpha 1 rather than 0 keeps the overlay hit by the mouse on a composited desktop.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 1));
}

void QMediaBorderFrame::mousePressEvent(QMouseEvent* event)
{
    // The event lives only for this call, so receivers must be connected directly and must not
    // keep the pointer.
    emit emitMousePressEvent(event);
    event->accept();
}

void QMediaBorderFrame::mouseMoveEvent(QMouseEvent* event)
{
    emit emitMouseMoveEvent(event);
    event->accept();
}

void QMediaBorderFrame::mouseReleaseEvent(QMouseEvent* event)
{
    emit emitMouseReleaseEvent(event);
    event->accept();
}

void QMediaBorderFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
