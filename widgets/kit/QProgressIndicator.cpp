/*
 * Animates a busy wheel with a widget timer. startAnimation starts the timer, each tick advances
 * the angle and requests a repaint, and paintEvent hands an open painter to DrawAnimation. The
 * timer id doubles as the running flag.
 */
#include "QProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

struct QProgressIndicatorPrivate {
    int angle = 0;
    // -1 means stopped; isAnimated and the start and stop calls all rely on it.
    int timerId = -1;
    // Milliseconds per tick: twelve ticks of 40 make one turn in about 480 ms.
    int delay = 40;
    bool displayedWhenStopped = false;
    QColor color = Qt::black;
    QProgressIndicator::IndicatorPolicy policy = QProgressIndicator::CapsuleSpokes;
};

QProgressIndicator::QProgressIndicator(QWidget* parent)
    : QWidget(parent), d(new QProgressIndicatorPrivate)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    setFocusPolicy(Qt::NoFocus);
}

QProgressIndicator::~QProgressIndicator()
{
    delete d;
}

bool QProgressIndicator::isAnimated() const
{
    return d->timerId != -1;
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    d->displayedWhenStopped = state;
    update();
}

bool QProgressIndicator::isDisplayedWhenStopped() const
{
    return d->displayedWhenStopped;
}

// Calling it while running only resets the angle; no second timer is started.
void QProgressIndicator::startAnimation()
{
    d->angle = 0;
    if (d->timerId == -1)
        d->timerId = startTimer(d->delay, Qt::CoarseTimer);
}

void QProgressIndicator::stopAnimation()
{
    if (d->timerId != -1)
        killTimer(d->timerId);
    d->timerId = -1;
    // Repaints so the wheel disappears, or stays as a still picture if displayedWhenStopped is
    // set.
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // A running timer cannot change its interval, so it is replaced. The old id is kept until then
    // because the second test uses it to see that the wheel was running.
    if (d->timerId != -1)
        killTimer(d->timerId);
    d->delay = delay;
    if (d->timerId != -1)
        d->timerId = startTimer(d->delay, Qt::CoarseTimer);
}

int QProgressIndicator::animationDelay() const
{
    return d->delay;
}

void QProgressIndicator::setColor(const QColor& color)
{
    d->color = color;
    update();
}

const QColor& QProgressIndicator::color() const
{
    return d->color;
}

void QProgressIndicator::setIndicatorPolicy(IndicatorPolicy policy)
{
    d->policy = policy;
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void QProgressIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timerId)
        return QWidget::timerEvent(event);
    // Wraps at a full turn: 330 + 30 becomes 0.
    d->angle = (d->angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!d->displayedWhenStopped && !isAnimated())
        return;
    QPainter painter(this);
    DrawAnimation(painter);
}

void QProgressIndicator::DrawAnimation(QPainter& p)
{
    const int side = qMin(width(), height());
    p.setRenderHint(QPainter::Antialiasing);
    // For a side of 20, outer is 9, inner 4 and length 5, giving a spoke width of 1 and a largest
    // dot of 3.
    const int outer = int((side - 1) * 0.5);
    const int inner = int((side - 1) * 0.25);
    const int length = outer - inner;
    const int spokeWidth = side > 32 ? int(length * 0.23) : int(length * 0.35);
    const int corner = spokeWidth / 2;
    const int dot = int(0.6 * length);
    for (int i = 0; i < 12; ++i) {
        QColor colour = d->color;
        // Falls from 1.0 for the leading spoke to 0.5 for i = 6 and about 0.08 for the last.
        const double alpha = 1.0 - i / 12.0;
        colour.setAlphaF(alpha);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Saved and restored per spoke, otherwise the translations and rotations would add up.
        p.save();
        p.translate((width() - 1) / 2, (height() - 1) / 2);
        p.rotate(d->angle - 30 * i);
        const int x = int(-spokeWidth * 0.5);
        if (d->policy == DotSpokes) {
            const int e = int(alpha * dot);
            // QRect built from two points includes both corners, hence the -1 terms: the dot is
            // exactly e pixels wide and high.
            p.drawEllipse(QRect(QPoint(x, -outer), QPoint(x - 1 + e, -outer - 1 + e)));
        } else {
            p.drawRoundedRect(x, -outer, spokeWidth, length, corner, corner, Qt::AbsoluteSize);
        }
        p.restore();
    }
}
