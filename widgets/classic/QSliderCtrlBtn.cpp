/*
 * Paints a slider knob from a sprite and turns left-button presses, moves and releases into pairs
 * of signals, one for x and one for y. m_state picks the frame that paintEvent draws and also
 * gates mouseMoveEvent, which reports nothing unless the state is 2. The offset inside the knob is
 * stored at press and release, and moves resend the stored one, so a receiver can keep the grip
 * point under the cursor.
 */
#include "QSliderCtrlBtn.h"

#include "ClassicPaint.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

QSliderCtrlBtn::QSliderCtrlBtn(QWidget* parent) : QPushButton(parent) {}

QSliderCtrlBtn::~QSliderCtrlBtn()
{
    delete m_image;
}

bool QSliderCtrlBtn::setBtnImage(QString path)
{
    const QImage image = ClassicPaint::loadSkin(path);
    if (image.isNull())
        return false;
    delete m_image;
    m_image = new QImage(image);
    // The sprite holds four frames side by side at two pixels per logical pixel, so a 160x40
    // sprite makes a 20x20 button.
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

void QSliderCtrlBtn::storeOffset(QMouseEvent* e)
{
    const QPoint inside = e->globalPos() - mapToGlobal(QPoint(0, 0));
    m_pressX = inside.x();
    m_pressY = inside.y();
}

void QSliderCtrlBtn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Stored before the signals go out, because they carry it. They also precede Qt's own
        // handling, so mouseDown arrives before pressed().
        storeOffset(e);
        emit mouseDown(e, m_pressX);
        emit mouseDownY(e, m_pressY);
        ClassicState::press(*this, m_state);
    }
    QAbstractButton::mousePressEvent(e);
}

void QSliderCtrlBtn::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        storeOffset(e);
        emit mouseUp(e, m_pressX);
        emit mouseUpY(e, m_pressY);
        ClassicState::release(*this, m_state);
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void QSliderCtrlBtn::mouseMoveEvent(QMouseEvent* e)
{
    if (m_state != 2)
        return;
    emit mouseMove(e, m_pressX);
    emit mouseMoveY(e, m_pressY);
}

void QSliderCtrlBtn::enterEvent(QEvent* e)
{
    ClassicState::enter(*this, m_state);
    QWidget::enterEvent(e);
}

void QSliderCtrlBtn::leaveEvent(QEvent* e)
{
    ClassicState::leave(*this, m_state);
    QWidget::leaveEvent(e);
}

void QSliderCtrlBtn::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        ClassicState::enabledChange(*this, m_state);
    QAbstractButton::changeEvent(e);
}

void QSliderCtrlBtn::paintEvent(QPaintEvent*)
{
    if (!m_image)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_image->width() < 4) {
        painter.drawImage(QPoint(0, 0), *m_image);
        return;
    }
    // State 2 of a 160-pixel sprite starts at x = 80; the source runs on to the right end and the
    // widget's clip cuts the surplus.
    const int x = m_state * (m_image->width() / 4);
    painter.drawImage(QPointF(0, 0), *m_image,
                      QRectF(x, 0, m_image->width() - x, m_image->height()));
}
