/*
 * Draws a trim track from sprites and lets the user move a start, an end and a play knob along it.
 * The knobs are child widgets whose press, move and release signals arrive in the btn slots, while
 * clicks on the bare track go through trackClick. Positions are kept as pixels in m_s, m_e and
 * m_p, and fraction() turns them into the values that are sent out. Load the bottom image first,
 * then the start knob, then the other two, because later steps use sizes set by earlier ones.
 * Dragging the start or end knob carries the play position along.
 */
#include "QVEDualSlider.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <cmath>

#include "QBaseImageDraw.h"
#include "QVESliderCtrlBtn.h"

namespace
{

// Ratio 2 makes a sprite paint at half its pixel size, which is why sizes read from it are halved
// elsewhere. The old pixmap is freed, so the caller must store the result over the pointer it
// passed in. An unreadable file still returns an object, holding a null pixmap.
QPixmap* loadRatio2(QPixmap* old, const QString& path)
{
    delete old;
    auto* pixmap = new QPixmap(path);
    pixmap->setDevicePixelRatio(2);
    return pixmap;
}

// Covers both a sprite that was not set and one whose file could not be read.
bool usablePixmap(const QPixmap* p)
{
    return p && !p->isNull();
}

} // namespace

QVEDualSlider::QVEDualSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

// The knobs are child widgets and go with the slider; the sprites have no parent and are freed
// here.
QVEDualSlider::~QVEDualSlider()
{
    delete m_bottom;
    delete m_top;
    delete m_btnBg;
}

// With a width of 240 and a start knob of 20 the usable length is 200, so position 50 gives 0.25.
double QVEDualSlider::fraction(double position) const
{
    const int t = usable();
    if (t <= 0)
        return 0.0;
    return position / double(t);
}

bool QVEDualSlider::setBottomImage(QString path)
{
    m_bottom = loadRatio2(m_bottom, path);
    // A sprite of 400 by 12 pixels gives a track of 200 by 6. The knob setters size the widget
    // from these numbers; loading another track image does not resize it.
    m_trackWidth = m_bottom->width() / 2;
    m_trackHeight = m_bottom->height() / 2;
    return true;
}

bool QVEDualSlider::setTopImage(QString path)
{
    m_top = loadRatio2(m_top, path);
    return true;
}

void QVEDualSlider::setBtnBgImage(QString path)
{
    m_btnBg = loadRatio2(m_btnBg, path);
}

// Press and release go to the same slots for each knob and are connected here. The move signal has
// a different slot per knob, so the caller connects it.
QVESliderCtrlBtn* QVEDualSlider::makeKnob(const QString& path)
{
    auto* knob = new QVESliderCtrlBtn(this);
    // An unreadable sprite leaves no invisible button over the track.
    if (!knob->setBtnImage(path))
        knob->setFixedSize(0, 0);
    connect(knob, &QVESliderCtrlBtn::mouseDown, this, &QVEDualSlider::btnMousePress);
    connect(knob, &QVESliderCtrlBtn::mouseUp, this, &QVEDualSlider::btnMouseRelease);
    // A child created after its parent is on screen stays hidden until it is shown.
    knob->show();
    return knob;
}

bool QVEDualSlider::setStartBtnImage(QString path, int y)
{
    const int h = qMax(m_trackHeight, 40);
    if (path.isEmpty()) {
        resize(m_trackWidth, h);
        m_s = 0;
        return true;
    }
    delete m_startBtn;
    m_startBtn = makeKnob(path);
    connect(m_startBtn, &QVESliderCtrlBtn::mouseMove, this, &QVEDualSlider::btnMouseMove);
    // The knob's width is also the offset of the track inside the widget, and usable() takes it
    // off twice, once for each end.
    m_S = m_startBtn->width();
    m_leftMargin = m_S;
    m_s = 0;
    resize(m_S + m_trackWidth + m_E, h);
    // Centred, then shifted by y and 5 more pixels: height 40, a knob of 20 and y 0 give 15. The
    // end knob reuses this value.
    m_knobY = y + (height() - m_startBtn->height()) / 2 + 5;
    m_startBtn->move(0, m_knobY);
    return true;
}

// Relies on m_S and m_knobY from setStartBtnImage, so that one runs first. With or without a
// sprite, the end position starts at the far right.
bool QVEDualSlider::setEndBtnImage(QString path)
{
    const int h = qMax(m_trackHeight, 40);
    if (path.isEmpty()) {
        resize(m_trackWidth, h);
    } else {
        delete m_endBtn;
        m_endBtn = makeKnob(path);
        connect(m_endBtn, &QVESliderCtrlBtn::mouseMove, this, &QVEDualSlider::btnEndMouseMove);
        m_E = m_endBtn->width();
        resize(m_E + m_trackWidth + m_S, h);
        m_endBtn->move(width() - m_E, m_knobY);
    }
    m_e = float(width() - m_S - m_E);
    return true;
}

bool QVEDualSlider::setProgressBtnImage(QString path, int y)
{
    delete m_playBtn;
    m_playBtn = makeKnob(path);
    connect(m_playBtn, &QVESliderCtrlBtn::mouseMove, this, &QVEDualSlider::btnProMouseMove);
    m_P = m_playBtn->width();
    m_playY = y;
    m_p = float(m_S);
    // The middle of the play knob marks the position, so its left edge sits half a knob before the
    // track.
    m_playBtn->move(m_S - m_P / 2, y);
    return true;
}

void QVEDualSlider::showPlayBtn(bool show)
{
    if (m_playBtn)
        m_playBtn->setVisible(show);
}

void QVEDualSlider::setBtnHide()
{
    if (m_startBtn)
        m_startBtn->hide();
    m_knobsHidden = true;
}

// No knob moves here and positions stay in pixels, so the fractions change: 50 is 0.25 of a usable
// length of 200 but 0.125 of 400. Set the values again afterwards.
void QVEDualSlider::setWidth(int w)
{
    resize(w, 40);
}

// The start, end and play setters use these as the limits where a value snaps to an end, and
// otherwise scale by 100. setValue scales over the range itself.
void QVEDualSlider::setValueRange(long long min, long long max)
{
    m_min = min;
    m_max = max;
}

// The right edge of the start knob marks its position: with m_S 20 and m_s 50 the knob covers 50
// to 70, and 70 is the track offset plus 50.
void QVEDualSlider::placeStart()
{
    if (m_startBtn)
        m_startBtn->move(int(m_s), m_knobY);
}

// Here the left edge marks the position, hence the added m_S.
void QVEDualSlider::placeEnd()
{
    if (m_endBtn)
        m_endBtn->move(int(m_e + m_S), m_knobY);
}

void QVEDualSlider::placePlay()
{
    if (m_playBtn)
        m_playBtn->move(int(m_p + m_S - m_P / 2), m_playY);
}

// x is a percentage: 25 on a usable length of 200 gives position 50.
void QVEDualSlider::setStartValue(float x)
{
    // NaN fails both comparisons below and would end up in m_s, so it is replaced first.
    if (std::isnan(x))
        x = float(m_min);
    const int t = usable();
    if (x <= float(m_min))
        m_s = 0;
    else if (x >= float(fraction(m_e) * 100))
        m_s = m_e;
    else
        m_s = float(t) * x / 100;
    // Keeps two pixels between the ends. The test for zero comes last and wins: with m_e at 1 the
    // start goes to -1 and then to 0.
    if (m_s > m_e - 2)
        m_s = m_e - 2;
    if (m_s < 0)
        m_s = 0;
    placeStart();
    update();
}

void QVEDualSlider::setEndValue(float x)
{
    if (std::isnan(x))
        x = float(m_max);
    const int t = usable();
    if (x >= float(m_max))
        m_e = float(t);
    else if (x <= float(fraction(m_s) * 100))
        m_e = m_s;
    else
        m_e = float(t) * x / 100;
    // Two pixels are kept here too, but the track's length wins: with m_s at 199 of 200 the end
    // goes to 201 and back to 200.
    if (m_e < m_s + 2)
        m_e = m_s + 2;
    if (m_e > t)
        m_e = float(t);
    placeEnd();
    update();
}

// Both ends are worked out before they are compared, so the previous end cannot hold back the new
// start as it does in setStartValue.
void QVEDualSlider::setStartEndValue(float a, float b)
{
    const int t = usable();
    m_s = (std::isnan(a) || a <= float(m_min)) ? 0.f : float(t) * a / 100;
    m_e = (std::isnan(b) || b >= float(m_max)) ? float(t) : float(t) * b / 100;
    if (m_s > m_e - 2)
        m_s = m_e - 2;
    placeStart();
    placeEnd();
    update();
}

void QVEDualSlider::setPlayValue(float x, bool emitSignal)
{
    const int span = width() - m_S - m_E;
    // NaN fails this test and is caught by the next one, which puts the play position at 0.
    if (x >= float(m_max))
        m_p = float(span);
    else if (std::isnan(x) || x <= float(m_min))
        m_p = 0;
    else
        m_p = float(span) * x / 100;
    placePlay();
    if (emitSignal)
        emit sendPlayProValue(fraction(m_p));
}

// Drives the slider as a plain value bar: m_value is the number paintEvent prints and m_s the
// filled length.
void QVEDualSlider::setValue(float x)
{
    if (std::isnan(x))
        x = float(m_min);
    if (x >= float(m_max)) {
        m_value = 100;
        m_s = float(width() - m_S - m_E);
    } else if (x <= float(m_min)) {
        m_value = 0;
        m_s = 0;
    } else {
        // Reached only with min < x < max, so max - min is positive.
        m_value = x;
        m_s = float(double(width() - m_S) * (double(x) - double(m_min)) / double(m_max - m_min));
    }
    if (m_startBtn)
        m_startBtn->move(m_s - m_S > 0 ? int(m_s - m_S) : 0, m_knobY);
    update();
}

float QVEDualSlider::getStartValue() const
{
    return float(fraction(m_s));
}

float QVEDualSlider::getEndValue() const
{
    return float(fraction(m_e));
}

float QVEDualSlider::getPlayValue() const
{
    return float(fraction(m_p));
}

// A percentage, while the other getters return a fraction: without a start knob, m_s 50 on a width
// of 200 gives 25.
float QVEDualSlider::getValue() const
{
    const int d = m_startBtn ? width() - 2 * m_S : width();
    if (d <= 0)
        return 0;
    return m_s * 100 / float(d);
}

void QVEDualSlider::knobToolTip(QVESliderCtrlBtn* knob, const QString& text)
{
    if (!knob)
        return;
    knob->setToolTip(text);
    if (m_pointerInside) {
        // The empty text hides the tip first; otherwise a tip with unchanged text would not move
        // to the cursor.
        QToolTip::showText(QPoint(0, 0), QString());
        QToolTip::showText(QCursor::pos(), text);
    }
}

void QVEDualSlider::setStartBtnToolTip(QString text)
{
    knobToolTip(m_startBtn, text);
}

void QVEDualSlider::setEndBtnToolTip(QString text)
{
    knobToolTip(m_endBtn, text);
}

// The knob's would-be left edge: the event's screen x, less the grab offset inside the
// knob and the slider's own screen left.
int QVEDualSlider::knobX(QMouseEvent* e, int grab) const
{
    // A pointer at screen x 530, holding the knob 8 pixels in, on a slider at 500 gives 22.
    return qRound(e->screenPos().x()) - grab - mapToGlobal(QPoint(0, 0)).x();
}

void QVEDualSlider::btnMouseMove(QMouseEvent* e, int grab)
{
    // The slider takes the focus so that the arrow keys reach keyPressEvent after a drag.
    setFocus(Qt::OtherFocusReason);
    if (!m_enabledPull || !m_startBtn)
        return;
    const int x = knobX(e, grab);
    const int W = width();
    const int R = m_endBtn ? m_endBtn->x() : W;
    const int K = m_startBtn->width();
    // Near the left end the knob snaps to 0: with m_S 20, x 9 becomes 0 while x 10 stays. On the
    // right it stops against the end knob, or at the widget's edge when there is none.
    if (x >= m_S / 2 && x + K <= R) {
        m_startBtn->move(x, m_knobY);
        m_s = float(x);
    } else if (x <= m_S / 2) {
        m_startBtn->move(0, m_knobY);
        m_s = 0;
    } else {
        m_startBtn->move(R - K, m_knobY);
        m_s = float(R - m_S);
    }
    // Painted on the next pass of the event loop: a synchronous repaint composes the whole
    // window (its video surfaces included) before the seek below is even asked for.
    update();
    // The play position follows the dragged edge. It is set silently so that the trim value goes
    // out before the play value.
    setPlayValue(float(fraction(m_s) * 100), false);
    emit sendProgressValue(fraction(m_s));
    emit sendPlayProValue(fraction(m_p));
}

void QVEDualSlider::btnEndMouseMove(QMouseEvent* e, int grab)
{
    setFocus(Qt::OtherFocusReason);
    if (!m_enabledPull || !m_endBtn)
        return;
    const int x = knobX(e, grab);
    const int W = width();
    const int A = m_startBtn ? m_startBtn->x() + m_startBtn->width() : 0;
    // The knob stops at the right edge of the start knob, or at the widget's end, where m_e is the
    // whole usable length and the fraction is 1.
    if (x <= A) {
        m_endBtn->move(A, m_knobY);
        m_e = float(A - m_S);
    } else if (x + m_S >= W) {
        m_endBtn->move(W - m_S, m_knobY);
        m_e = float(W - 2 * m_S);
    } else {
        m_endBtn->move(x, m_knobY);
        m_e = float(x - m_S - 1);
    }
    setPlayValue(float(fraction(m_e) * 100), false);
    emit sendEndProgressValue(fraction(m_e));
    emit sendPlayProValue(fraction(m_p));
    update();
}

void QVEDualSlider::btnProMouseMove(QMouseEvent* e, int grab)
{
    setFocus(Qt::OtherFocusReason);
    if (!m_enabledPull || !m_playBtn)
        return;
    const int x = knobX(e, grab);
    const int W = width();
    const int h = m_P / 2;
    // The limit is for the knob's middle: with m_S 20 and m_P 10 its left edge stops at 15.
    if (x <= m_S - h) {
        m_playBtn->move(m_S - h, m_playY);
        m_p = 0;
    } else if (x + m_S >= W - 1 - h) {
        m_playBtn->move(W - 1 - h - m_E, m_playY);
        m_p = float(W - m_S - m_E);
    } else {
        m_playBtn->move(x, m_playY);
        m_p = float(x - h);
    }
    emit sendPlayProValue(fraction(m_p));
}

void QVEDualSlider::btnMousePress(QMouseEvent*, int)
{
    // sender() tells which knob was pressed, so this slot has to be reached through a signal.
    if (m_startBtn)
        m_focusInStart = sender() == m_startBtn;
    emit emitMousePress();
}

void QVEDualSlider::btnMouseRelease(QMouseEvent*, int)
{
    emit emitmouseRelease();
}

void QVEDualSlider::trackClick(QMouseEvent* e, bool press)
{
    if (!m_enabledPull || !m_playBtn)
        return;
    const int X = e->pos().x();
    const int W = width();
    const int h = m_P / 2;
    const int right = W - 1 - h;
    // With m_S 20, m_P 10 and a width of 240, a click at 70 puts the knob at 65 and m_p at 50,
    // sent as 0.25.
    if (X >= m_S && X + m_S < right) {
        m_playBtn->move(X - h, m_playY);
        m_p = float(X - m_S);
    } else if (press ? X <= m_S - h : X <= m_S) {
        m_playBtn->move(m_S - h, m_playY);
        m_p = 0;
    } else if (X + m_S < right) {
        // Between S - P/2 and S on a press: left as it is.
    } else {
        m_playBtn->move(right - m_E, m_playY);
        m_p = float(W - m_S - m_E);
    }
    // Sent even when a press left the knob where it was.
    emit sendPlayProValue(fraction(m_p));
}

void QVEDualSlider::mousePressEvent(QMouseEvent* e)
{
    emit emitMousePress();
    trackClick(e, true);
}

void QVEDualSlider::mouseMoveEvent(QMouseEvent* e)
{
    // Hovering must not seek, so a move counts just while a button is held.
    if (e->buttons() != Qt::NoButton)
        trackClick(e, false);
}

void QVEDualSlider::mouseReleaseEvent(QMouseEvent*)
{
    emit emitmouseRelease();
    if (m_startBtn)
        m_startBtn->setStateNormal();
}

void QVEDualSlider::enterEvent(QEvent*)
{
    m_pointerInside = true;
    if (m_enabledPull)
        setCursor(Qt::PointingHandCursor);
    if (m_knobsHidden && m_startBtn)
        m_startBtn->show();
}

void QVEDualSlider::leaveEvent(QEvent*)
{
    m_pointerInside = false;
    if (m_knobsHidden && m_startBtn)
        m_startBtn->hide();
}

void QVEDualSlider::keyPressEvent(QKeyEvent* e)
{
    // Every key stops here, so that Escape with the slider focused does not close the dialog.
    if (e->key() == Qt::Key_Right)
        emit emitNextFrame();
    else if (e->key() == Qt::Key_Left)
        emit emitPreviousFrame();
    e->accept();
}

void QVEDualSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent);
    if (!usablePixmap(m_bottom) || !usablePixmap(m_top))
        return;
    const int W = width(), H = height();
    const int th = m_trackHeight, tw = m_trackWidth;
    const int y = (H - th) / 2;
    const QRect wholeBottom(0, 0, tw, th);
    const QRect wholeTop(0, 0, m_top->width() / 2, m_top->height() / 2);
    if (!m_circle) {
        QBaseImageDraw::drawPixmap(painter, QRect(m_S, y, W - m_S - m_E, th), wholeBottom,
                                   *m_bottom);
        if (int(m_s) > 0)
            QBaseImageDraw::drawPixmap(painter, QRect(m_S, y, int(m_s), th), wholeTop, *m_top);
        if (m_showValue) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(QPoint(W / 2, 11), QString("%1%").arg(int(m_value)));
        }
        return;
    }
    if (usablePixmap(m_btnBg)) {
        const int bw = m_btnBg->width() / 2, bh = m_btnBg->height() / 2;
        QBaseImageDraw::drawPixmap(painter, QRect(0, (H - bh) / 2, m_S, bh), QRect(0, 0, m_S, bh),
                                   *m_btnBg);
        QBaseImageDraw::drawPixmap(painter, QRect(W - m_E, (H - bh) / 2, m_E, bh),
                                   QRect(bw - m_E, 0, m_E, bh), *m_btnBg);
    }
    // The track is drawn in three parts so that its ends are not stretched: with a sprite 100 wide
    // and c 5, the columns from 5 to 95 fill the middle.
    const int c = m_circleLength;
    QBaseImageDraw::drawPixmap(painter, QRect(m_S, y, c, th), QRect(0, 0, c, th), *m_bottom);
    QBaseImageDraw::drawPixmap(painter, QRect(W - m_S - c, y, c, th), QRect(tw - c, 0, c, th),
                               *m_bottom);
    QBaseImageDraw::drawPixmap(painter, QRect(m_S + c, y, W - m_S - m_E - 2 * c, th),
                               QRect(c, 0, tw - 2 * c, th), *m_bottom);
    if (m_startBtn && m_endBtn) {
        // Starts on the last pixel of the start knob so that no gap shows. A single column of the
        // top sprite is stretched over the selected range.
        const int from = m_startBtn->x() + m_startBtn->width() - 1;
        const int to = m_endBtn->x();
        if (to > from)
            QBaseImageDraw::drawPixmap(painter, QRect(from, y, to - from, th), QRect(10, 0, 1, th),
                                       *m_top);
    }
}
