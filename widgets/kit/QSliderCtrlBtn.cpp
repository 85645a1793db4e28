#include "QSliderCtrlBtn.h"

#include "KitImages.h"
#include "KitState.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

QSliderCtrlBtn::QSliderCtrlBtn(QWidget* parent, Capture capture)
    : QPushButton(parent), m_capture(capture)
{
}

bool QSliderCtrlBtn::setBtnImage(QString path)
{
    const QImage image = KitImages::loadSkin(path);
    if (image.isNull())
        return false;
    m_image = image;
    setFixedSize(image.width() / 8, image.height() / 2);
    return true;
}

void QSliderCtrlBtn::setStatePress()
{
    if (m_state == 2)
        return;
    m_state = 2;
    repaint();
}

void QSliderCtrlBtn::setStateNormal()
{
    m_state = 0;
    repaint();
}

// The event's own screen position, not the cursor's: under load the cursor may already be
// elsewhere by the time the event is handled.
void QSliderCtrlBtn::storeOffset(QMouseEvent* e)
{
    const QPoint inside = e->globalPos() - mapToGlobal(QPoint(0, 0));
    m_pressX = inside.x();
    m_pressY = inside.y();
}

void QSliderCtrlBtn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        storeOffset(e);
        emit mouseDown(e, m_pressX);
        emit mouseDownY(e, m_pressY);
        KitState::press(*this, m_state);
    }
    QPushButton::mousePressEvent(e);
}

void QSliderCtrlBtn::mouseReleaseEvent(QMouseEvent* e)
{
    const bool left = e->button() == Qt::LeftButton;
    if (left) {
        storeOffset(e);
        emit mouseUp(e, m_pressX);
        emit mouseUpY(e, m_pressY);
        KitState::release(*this, m_state);
    }
    QPushButton::mouseReleaseEvent(e);
    if (left && m_capture == Capture::WholeDrag)
        e->accept();
}

void QSliderCtrlBtn::mouseMoveEvent(QMouseEvent* e)
{
    const bool dragging = m_state == 2;
    if (dragging) {
        emit mouseMove(e, m_pressX);
        emit mouseMoveY(e, m_pressY);
    }
    if (m_capture == Capture::Moves)
        return;
    // The button ignores a move off itself; a drag must not reach the slider's track.
    QPushButton::mouseMoveEvent(e);
    if (dragging)
        e->accept();
}

void QSliderCtrlBtn::enterEvent(QEvent* e)
{
    KitState::enter(*this, m_state);
    QPushButton::enterEvent(e);
}

void QSliderCtrlBtn::leaveEvent(QEvent* e)
{
    KitState::leave(*this, m_state);
    QPushButton::leaveEvent(e);
}

void QSliderCtrlBtn::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        KitState::enabledChange(*this, m_state);
    QPushButton::changeEvent(e);
}

void QSliderCtrlBtn::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A sprite narrower than four pixels has no frames and is drawn whole in every state.
    const int x = m_state * (m_image.width() / 4);
    painter.drawImage(QPointF(0, 0), m_image, QRectF(x, 0, m_image.width() - x, m_image.height()));
}
