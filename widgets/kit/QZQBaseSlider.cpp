/*
 * Turns mouse and key input into a progress value, and the value back into a handle position.
 * Presses and moves, whether from the track or from the handle's signals, pass through localPos to
 * PointToValue, while the keys end in moveByKey. Both paths store the value in the base class, ask
 * for a repaint and emit sendProgressValue. The handle is placed during paintEvent, so a new value
 * shows on it once update() has led to a paint.
 */
#include "QZQBaseSlider.h"

#include "KitAccess.h"
#include "QZQBaseButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

struct QZQBaseSliderPrivate {
    bool m_bPull = true;
    QZQBaseButton* m_pHandle = nullptr;
    int m_handleOffset = 0;
    // Set by a press on the track, so that a release is reported just for a press that was
    // accepted.
    bool m_bPressed = false;
};

QZQBaseSlider::QZQBaseSlider(QWidget* parent) : QZQBaseProgress(parent), d(new QZQBaseSliderPrivate)
{
    // Reached by Tab and moved by the keys while the user may move it.
    setFocusPolicy(Qt::StrongFocus);
    KitAccess::markFocusAbove(this);
}

QZQBaseSlider::~QZQBaseSlider()
{
    delete d;
}

bool QZQBaseSlider::setBtnImage(QString path)
{
    // The old handle is destroyed here, so a pointer taken earlier from getButton() must not be
    // used after this call.
    delete d->m_pHandle;
    d->m_pHandle = new QZQBaseButton(this);
    // The handle takes no focus, which leaves the keys with the slider.
    d->m_pHandle->setFocusPolicy(Qt::NoFocus);
    connect(d->m_pHandle, &QZQBaseButton::mouseMove, this, &QZQBaseSlider::btnMouseMove);
    connect(d->m_pHandle, &QZQBaseButton::mouseDown, this, &QZQBaseSlider::btnMouseDown);
    connect(d->m_pHandle, &QZQBaseButton::mouseRelease, this, &QZQBaseSlider::btnMouseRelease);
    // When setButtonImage returns false the handle gets a plain size: 10 pixels along the track
    // and the full widget size across it.
    if (!d->m_pHandle->setButtonImage(path, false)) {
        if (progressPolicy() == HorizontalBar)
            d->m_pHandle->resize(10, height());
        else
            d->m_pHandle->resize(width(), 10);
    }
    d->m_pHandle->move(0, 0);
    // A child created after its parent is already visible stays hidden until it is shown.
    d->m_pHandle->show();
    int leading = getTLOffset(), trailing = getRBOffset();
    applyHandleRule(leading, trailing);
    QZQBaseProgress::setOffset(leading, trailing);
    update();
    return true;
}

QZQBaseButton* QZQBaseSlider::getButton() const
{
    return d->m_pHandle;
}

// The track leaves room for half the handle at each end.
void QZQBaseSlider::applyHandleRule(int& leading, int& trailing) const
{
    if (!d->m_pHandle)
        return;
    const int half = d->m_pHandle->width() / 2;
    leading = qMax(leading, half);
    trailing = qMax(trailing, half);
}

void QZQBaseSlider::setOffset(int leading, int trailing)
{
    applyHandleRule(leading, trailing);
    QZQBaseProgress::setOffset(leading, trailing);
    update();
}

void QZQBaseSlider::setBtnOffset(int offset)
{
    // Shifts the handle across the track, not along it. Nothing is repainted here, so the shift
    // appears with the next paint.
    d->m_handleOffset = offset;
}

void QZQBaseSlider::setEnabledPull(bool enabled)
{
    d->m_bPull = enabled;
    // A slider the user may not move (a progress display) is no stop for Tab either.
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

bool QZQBaseSlider::enablePull() const
{
    return d->m_bPull;
}

void QZQBaseSlider::setValue(double value)
{
    if (value == this->value())
        return;
    // This path does not emit sendProgressValue, so a listener may call setValue without hearing
    // its own change back.
    QZQBaseProgress::setValue(value);
    update();
}

void QZQBaseSlider::setValue(int value)
{
    setValue(double(value));
}

// ---- mapping ----

int QZQBaseSlider::getValidLenght() const
{
    switch (progressPolicy()) {
    case HorizontalBar:
        return width() - getTLOffset() - getRBOffset();
    case VerticalBar:
        return height() - getTLOffset() - getRBOffset();
    default:
        // Zero means there is no track to map on; PointToValue and valueToPoint both return early
        // on it, which also avoids a division by zero.
        return 0;
    }
}

bool QZQBaseSlider::isValidRange(QPoint p) const
{
    const int tl = getTLOffset(), rb = getRBOffset();
    if (progressPolicy() == HorizontalBar)
        return tl <= p.x() && p.x() <= width() - rb;
    if (progressPolicy() == VerticalBar)
        return tl <= p.y() && p.y() <= height() - rb;
    return false;
}

int QZQBaseSlider::correctPoint(QPoint p) const
{
    // Distance from the low end of the track, held within 0 and its length. A vertical bar grows
    // upwards: with a leading offset of 10 and a length of 100, y = 30 gives 100 - (30 - 10) = 80.
    const int length = getValidLenght();
    int at = 0;
    if (progressPolicy() == HorizontalBar)
        at = qMax(0, p.x() - getTLOffset());
    else if (progressPolicy() == VerticalBar)
        at = qMax(0, length - (p.y() - getTLOffset()));
    return qMin(at, length);
}

void QZQBaseSlider::PointToValue(QPoint p)
{
    const ProgressPolicy policy = progressPolicy();
    const int length = getValidLenght();
    if (!d->m_bPull || (policy != HorizontalBar && policy != VerticalBar) || length == 0)
        return;
    // With a span of 100 and a track of 200 pixels, a point 50 pixels along gives 100 * 50 / 200 =
    // 25.
    const double v = rangeSpan() * correctPoint(p) / length;
    if (v == value())
        return;
    QZQBaseProgress::setValue(v);
    update();
    emit sendProgressValue(rangeFraction(v));
}

void QZQBaseSlider::valueToPoint(QPoint& pt) const
{
    const int length = getValidLenght();
    if (length == 0)
        return;
    // Horizontally, an offset of 10, a length of 100 and a fraction of 0.5 give x = 10 + 50 - 1 =
    // 59. Vertically the fraction is taken off the length, so that a full bar puts the handle at
    // the top.
    const double f = rangeFraction(value());
    if (progressPolicy() == HorizontalBar)
        pt = QPoint(int(getTLOffset() + length * f - 1), 0);
    else if (progressPolicy() == VerticalBar)
        pt = QPoint(0, int(length - length * f + getTLOffset()));
}

void QZQBaseSlider::calcBtnPostion()
{
    QZQBaseButton* handle = d->m_pHandle;
    if (!handle)
        return;
    // valueToPoint leaves its argument alone when the track has no length, so the point needs a
    // start value.
    QPoint pt(0, 0);
    valueToPoint(pt);
    if (progressPolicy() == HorizontalBar)
        handle->move(pt.x() - handle->width() / 2,
                     (height() - handle->height()) / 2 + d->m_handleOffset);
    else if (progressPolicy() == VerticalBar)
        handle->move((width() - handle->width()) / 2 + d->m_handleOffset,
                     pt.y() - handle->height() / 2);
    else
        handle->move(0, 0);
}

void QZQBaseSlider::paintEvent(QPaintEvent* e)
{
    QZQBaseProgress::paintEvent(e);
    // Moving the handle here keeps it in step with the value, the offsets and the widget's size
    // without a separate resize handler.
    calcBtnPostion();
}

// ---- input ----

// Events of the handle arrive here too, so positions are taken globally.
QPoint QZQBaseSlider::localPos(QMouseEvent* e) const
{
    return e->globalPos() - mapToGlobal(QPoint(0, 0));
}

void QZQBaseSlider::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = localPos(e);
    if (!isValidRange(p))
        return;
    d->m_bPressed = true;
    emit sendPressEvent(e);
    PointToValue(p);
}

void QZQBaseSlider::mouseMoveEvent(QMouseEvent* e)
{
    // No range check here: a drag past either end is clamped by correctPoint and so reaches the
    // end value.
    PointToValue(localPos(e));
}

void QZQBaseSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (!d->m_bPressed)
        return;
    d->m_bPressed = false;
    emit sendReleseEvent(e);
}

void QZQBaseSlider::btnMouseMove(QMouseEvent* e, int)
{
    PointToValue(localPos(e));
    update();
}

void QZQBaseSlider::btnMouseDown(QMouseEvent* e, int)
{
    // Grabbing the handle leaves the value as it is; it changes with the first move.
    emit sendPressEvent(e);
}

void QZQBaseSlider::btnMouseRelease(QMouseEvent* e, int)
{
    emit sendReleseEvent(e);
}

// The empty overrides keep the base class's enter and leave handling from running.
void QZQBaseSlider::enterEvent(QEvent*) {}

void QZQBaseSlider::leaveEvent(QEvent*) {}

void QZQBaseSlider::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        OnKeyLeftDown();
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        OnKeyRightUp();
        break;
    case Qt::Key_PageDown:
        stepByKey(-10);
        break;
    case Qt::Key_PageUp:
        stepByKey(10);
        break;
    case Qt::Key_Home:
        moveByKey(minimum());
        break;
    case Qt::Key_End:
        moveByKey(maximum());
        break;
    default:
        // Return, Escape and the rest go on to the window.
        QZQBaseProgress::keyPressEvent(e);
        return;
    }
    e->accept();
}

// `percent` of the range up or down.
void QZQBaseSlider::stepByKey(double percent)
{
    // With a span of 200, Page Up passes 10 and so adds 10 * 200 / 100 = 20.
    moveByKey(value() + percent * rangeSpan() / 100);
}

// A move by the keys is the user's, as a drag is: whoever follows the slider hears of it.
void QZQBaseSlider::moveByKey(double target)
{
    // Clamped here, so that a key at an end is no change at all.
    target = qBound(minimum(), target, maximum());
    // The focus policy alone does not stop the keys, as code can still give the slider focus, so
    // the pull flag is tested too.
    if (!d->m_bPull || target == value())
        return;
    QZQBaseProgress::setValue(target);
    update();
    emit sendProgressValue(rangeFraction(value()));
}

void QZQBaseSlider::OnKeyLeftDown()
{
    stepByKey(-1);
}

void QZQBaseSlider::OnKeyRightUp()
{
    stepByKey(1);
}
