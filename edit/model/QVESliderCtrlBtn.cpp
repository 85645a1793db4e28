/*
 * Draws a push button from a strip of four frames and reports presses, drags and releases together
 * with the pointer's place inside the button. m_state picks the frame: 0 normal, 1 pointer over
 * it, 2 pressed, 3 disabled. A left press records the place and enters state 2, moves are reported
 * while that state lasts, and the release ends it.
 */
#include "QVESliderCtrlBtn.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

QVESliderCtrlBtn::QVESliderCtrlBtn(QWidget* parent) : QPushButton(parent) {}

QVESliderCtrlBtn::~QVESliderCtrlBtn()
{
    delete m_image;
}

bool QVESliderCtrlBtn::setBtnImage(QString path)
{
    delete m_image;
    m_image = new QImage(path);
    m_image->setDevicePixelRatio(2);
    // Four frames side by side, each painted at half size: a strip of 160 by 40 gives a button of
    // 20 by 20.
    setFixedSize(m_image->width() / 8, m_image->height() / 2);
    return true;
}

void QVESliderCtrlBtn::setStatePress()
{
    if (m_state != 2) {
        m_state = 2;
        repaint();
    }
}

void QVESliderCtrlBtn::setStateNormal()
{
    m_state = 0;
    repaint();
}

// The event's own screen position, not the cursor's: under load the cursor may already
// be elsewhere by the time the event is handled.
void QVESliderCtrlBtn::takePosition(QMouseEvent* e)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_pressX = qRound(e->screenPos().x()) - origin.x();
    m_pressY = qRound(e->screenPos().y()) - origin.y();
}

void QVESliderCtrlBtn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        takePosition(e);
        emit mouseDown(e, m_pressX);
        emit mouseDownY(e, m_pressY);
        if (!isEnabled())
            m_state = 3;
        else
            setStatePress();
    }
    QPushButton::mousePressEvent(e);
}

void QVESliderCtrlBtn::mouseMoveEvent(QMouseEvent* e)
{
    // Read before the signals, whose slots may change the state. m_pressX still holds the value
    // from the press, so the receiver subtracts the same offset throughout the drag.
    const bool dragging = m_state == 2;
    if (dragging) {
        emit mouseMove(e, m_pressX);
        emit mouseMoveY(e, m_pressY);
    }
    QPushButton::mouseMoveEvent(e);
    // The button ignores a move outside itself; a drag must not reach the slider's track.
    if (dragging)
        e->accept();
}

void QVESliderCtrlBtn::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        takePosition(e);
        emit mouseUp(e, m_pressX);
        emit mouseUpY(e, m_pressY);
        if (!isEnabled()) {
            m_state = 3;
        } else if (m_state == 2) {
            m_state = 0;
            repaint();
        }
    }
    QPushButton::mouseReleaseEvent(e);
    // Comes after the base class, which may have ignored the event and so let it pass to the
    // parent.
    if (e->button() == Qt::LeftButton)
        e->accept();
}

void QVESliderCtrlBtn::enterEvent(QEvent* e)
{
    if (!isEnabled()) {
        m_state = 3;
    } else if (m_state != 1) {
        m_state = 1;
        repaint();
    }
    QPushButton::enterEvent(e);
}

void QVESliderCtrlBtn::leaveEvent(QEvent* e)
{
    // A pressed button keeps state 2 when the pointer leaves, so the drag goes on.
    if (!isEnabled()) {
        m_state = 3;
    } else if (m_state == 1) {
        m_state = 0;
        repaint();
    }
    QPushButton::leaveEvent(e);
}

void QVESliderCtrlBtn::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        m_state = isEnabled() ? 0 : 3;
    QPushButton::changeEvent(e);
}

void QVESliderCtrlBtn::paintEvent(QPaintEvent*)
{
    if (!m_image || m_image->isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_state == 0) {
        p.drawImage(QPointF(0, 0), *m_image);
        return;
    }
    // The source runs to the end of the strip and the widget's width cuts it to one frame: state 2
    // of a 160 wide strip starts at 80.
    const int sx = (m_image->width() / 4) * m_state;
    p.drawImage(QPointF(0, 0), *m_image, QRectF(sx, 0, m_image->width() - sx, m_image->height()));
}
