/*
 * Draws a track with up to three child knobs for the start, end and play positions, and turns
 * drags, clicks and arrow keys into signals. m_startPos, m_endPos and m_playPos are pixels along
 * the track, whose left end lies m_startBtnWidth from the widget's edge. The start, end and play
 * setters take percent, while their getters and the position signals give fractions of 1. Load the
 * images in the order bottom, start, end, play, because the later steps use sizes stored by the
 * earlier ones. Dragging the start or end knob takes the play knob along.
 */
#include "QDualSlider.h"

#include "ClassicLog.h"
#include "ClassicPaint.h"
#include "QSliderCtrlBtn.h"

#include <QBaseImageDraw.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

QDualSlider::QDualSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

QDualSlider::~QDualSlider()
{
    delete m_bottomPixmap;
    delete m_topPixmap;
    delete m_btnBgPixmap;
}

bool QDualSlider::setBottomImage(QString path)
{
    if (!ClassicPaint::replacePixmap(m_bottomPixmap, path))
        return false;
    m_bottomWidth = m_bottomPixmap->width() / 2;
    m_bottomHeight = m_bottomPixmap->height() / 2;
    return true;
}

bool QDualSlider::setTopImage(QString path)
{
    return ClassicPaint::replacePixmap(m_topPixmap, path);
}

bool QDualSlider::setBtnBgImage(QString path)
{
    return ClassicPaint::replacePixmap(m_btnBgPixmap, path);
}

QSliderCtrlBtn* QDualSlider::makeKnob(const QString& path,
                                      void (QDualSlider::*moved)(QMouseEvent*, int))
{
    auto* knob = new QSliderCtrlBtn(this);
    // The image is tried before any connection is made. On a bad path the callers get null and
    // keep the knob they had.
    if (!knob->setBtnImage(path)) {
        delete knob;
        return nullptr;
    }
    connect(knob, &QSliderCtrlBtn::mouseMove, this, moved);
    connect(knob, &QSliderCtrlBtn::mouseDown, this, &QDualSlider::btnMousePress);
    connect(knob, &QSliderCtrlBtn::mouseUp, this, &QDualSlider::btnMouseRelease);
    knob->show();
    return knob;
}

bool QDualSlider::setStartBtnImage(QString path, int yOffset)
{
    m_startPos = 0;
    // An empty path adds no knob but still sizes the widget, at least 40 high.
    if (path.isEmpty()) {
        resize(m_startBtnWidth + m_bottomWidth + m_endBtnWidth, std::max(m_bottomHeight, 40));
        return true;
    }
    QSliderCtrlBtn* knob = makeKnob(path, &QDualSlider::btnMouseMove);
    if (!knob)
        return false;
    delete m_startBtn;
    m_startBtn = knob;
    m_startBtnWidth = knob->width();
    resize(m_startBtnWidth + m_bottomWidth + m_endBtnWidth, std::max(m_bottomHeight, 40));
    // Centred, then lowered by 5 plus yOffset: height 40 and a knob of 20 give 15. The end knob
    // shares m_btnY, so this has to run before setEndBtnImage.
    m_btnY = yOffset + 5 + (height() - knob->height()) / 2;
    knob->move(0, m_btnY);
    return true;
}

bool QDualSlider::setEndBtnImage(QString path)
{
    bool made = true;
    if (!path.isEmpty()) {
        QSliderCtrlBtn* knob = makeKnob(path, &QDualSlider::btnEndMouseMove);
        made = knob != nullptr;
        if (knob) {
            delete m_endBtn;
            m_endBtn = knob;
            m_endBtnWidth = knob->width();
        }
    }
    resize(m_startBtnWidth + m_bottomWidth + m_endBtnWidth, std::max(m_bottomHeight, 40));
    if (m_endBtn)
        m_endBtn->move(width() - m_endBtnWidth, m_btnY);
    // The end starts at the full track: 320 wide with two knobs of 10 gives 300. This also runs
    // when the path is empty or fails to load.
    m_endPos = width() - m_startBtnWidth - m_endBtnWidth;
    return made;
}

bool QDualSlider::setProgressBtnImage(QString path, int y)
{
    QSliderCtrlBtn* knob = makeKnob(path, &QDualSlider::btnProMouseMove);
    if (!knob)
        return false;
    delete m_playBtn;
    m_playBtn = knob;
    m_playBtnWidth = knob->width();
    m_playBtnY = y;
    m_playPos = 0;
    // Half the knob's width is taken off so that its centre marks position 0.
    knob->move(m_startBtnWidth - m_playBtnWidth / 2, y);
    return true;
}

void QDualSlider::showPlayBtn(bool show)
{
    if (m_playBtn)
        m_playBtn->setVisible(show);
}

void QDualSlider::setBtnHide()
{
    if (m_startBtn)
        m_startBtn->hide();
    // From now on enterEvent shows the start knob, if pulling is enabled, and leaveEvent hides it
    // again.
    m_bBtnHide = true;
}

void QDualSlider::setWidth(int w)
{
    resize(w, 40);
}

void QDualSlider::setValueRange(qint64 min, qint64 max)
{
    // setValue scales by these limits; the start, end and play setters use them only as cut-offs
    // for their percent values.
    m_min = min;
    m_max = max;
}

void QDualSlider::showKnobTip(QSliderCtrlBtn* knob, const QString& text)
{
    if (!knob)
        return;
    knob->setToolTip(text);
    if (m_bMouseOver) {
        QToolTip::hideText();
        QToolTip::showText(QCursor::pos(), text, knob);
    }
}

void QDualSlider::setStartBtnToolTip(QString text)
{
    showKnobTip(m_startBtn, text);
}

void QDualSlider::setEndBtnToolTip(QString text)
{
    showKnobTip(m_endBtn, text);
}

double QDualSlider::fractionOf(float pos) const
{
    // A slider with no track length reports 0 rather than dividing by it.
    const int T = track();
    return T > 0 ? pos / T : 0.0;
}

int QDualSlider::originX() const
{
    return mapToGlobal(QPoint(0, 0)).x();
}

void QDualSlider::setValue(float v)
{
    const int T = track();
    if (v >= m_max) {
        m_value = 100;
        m_startPos = width() - m_startBtnWidth - m_endBtnWidth;
    } else if (v <= m_min) {
        m_value = 0;
        m_startPos = 0;
    } else {
        m_value = v;
        // Reached only with v strictly between the limits, so the divisor is above zero. A range
        // of 50 to 250, v 100 and T 300 give 300 * 50 / 200 = 75.
        m_startPos = float(double(T) * (v - m_min) / double(m_max - m_min));
    }
    if (m_startBtn)
        m_startBtn->move(int(m_startPos), m_btnY);
    update();
}

void QDualSlider::setStartValue(float percent)
{
    const int T = track();
    float pos;
    if (percent <= m_min)
        pos = 0;
    else if (percent >= fractionOf(m_endPos) * 100)
        pos = m_endPos;
    else
        pos = T * percent / 100;
    // The start stays two pixels before the end, but not below 0: with T 300 and m_endPos 150, 60
    // percent is cut to 150 and then to 148. A drag is not bound by this gap.
    m_startPos = std::max(0.f, std::min(pos, m_endPos - 2));
    if (m_startBtn)
        m_startBtn->move(int(m_startPos), m_btnY);
    update();
}

void QDualSlider::setEndValue(float percent)
{
    const int T = track();
    float pos;
    if (percent >= m_max)
        pos = T;
    else if (percent <= fractionOf(m_startPos) * 100)
        pos = m_startPos;
    else
        pos = T * percent / 100;
    // The mirror case: with T 300 and m_startPos 90, a request for 20 percent gives 92. The end of
    // the track wins over the gap.
    m_endPos = std::min(float(T), std::max(pos, m_startPos + 2));
    if (m_endBtn)
        m_endBtn->move(int(m_endPos + m_startBtnWidth), m_btnY);
    update();
}

void QDualSlider::setPlayValue(float percent, bool emitSignal)
{
    const int span = width() - m_startBtnWidth - m_endBtnWidth;
    if (percent >= m_max)
        m_playPos = span;
    else if (percent <= m_min)
        m_playPos = 0;
    else
        m_playPos = span * percent / 100;
    if (m_playBtn)
        m_playBtn->move(int(m_playPos + m_startBtnWidth - m_playBtnWidth / 2), m_playBtnY);
    if (emitSignal)
        emit sendPlayProValue(fractionOf(m_playPos));
}

void QDualSlider::resetStartEndValue()
{
    m_startPos = 0;
    m_endPos = m_startBtn && m_endBtn ? track() : width();
}

float QDualSlider::getStartValue() const
{
    return float(fractionOf(m_startPos));
}

float QDualSlider::getEndValue() const
{
    return float(fractionOf(m_endPos));
}

float QDualSlider::getPlayValue() const
{
    return float(fractionOf(m_playPos));
}

float QDualSlider::getValue() const
{
    return float(fractionOf(m_startPos) * 100);
}

void QDualSlider::btnMouseMove(QMouseEvent* e, int grab)
{
    // Focus is taken even when pulling is disabled, so that the arrow keys reach keyPressEvent
    // after a drag on a knob.
    setFocus(Qt::OtherFocusReason);
    if (!m_bEnabledPull || !m_startBtn)
        return;
    // Global coordinates are used because the knob moves under the pointer, which would shift
    // local ones. b is the wanted left edge of the knob on the screen.
    const int O = originX();
    const int K = m_startBtnWidth;
    const int b = e->globalX() - grab;
    const int R = m_endBtn ? m_endBtn->x() : width();
    int x;
    // Within half a knob of the left edge it snaps to 0. On the right it stops against the end
    // knob: K 10 and an end knob at 200 give at most 190.
    if (b <= O + K / 2)
        x = 0;
    else if (b + K > O + R)
        x = R - K;
    else
        x = b - O;
    m_startBtn->move(x, m_btnY);
    m_startPos = x;
    // The play signal is held back here so that the start position is reported first.
    setPlayValue(float(fractionOf(m_startPos) * 100), false);
    emit sendProgressValue(fractionOf(m_startPos));
    emit sendPlayProValue(fractionOf(m_playPos));
    repaint();
}

void QDualSlider::btnEndMouseMove(QMouseEvent* e, int grab)
{
    setFocus(Qt::OtherFocusReason);
    if (!m_bEnabledPull || !m_endBtn)
        return;
    const int O = originX();
    const int K = m_startBtnWidth;
    const int b = e->globalX() - grab;
    const int Lm = m_startBtn ? m_startBtn->x() + m_startBtn->width() : 0;
    // m_endPos is the knob's x less K: stopped against a start knob that ends at 60, with K 10, it
    // is 50.
    if (b <= O + Lm) {
        m_endBtn->move(Lm, m_btnY);
        m_endPos = Lm - K;
    } else if (b + m_endBtnWidth > O + width()) {
        m_endBtn->move(width() - m_endBtnWidth, m_btnY);
        m_endPos = track();
    } else {
        m_endBtn->move(b - O, m_btnY);
        m_endPos = b - O - K;
    }
    setPlayValue(float(fractionOf(m_endPos) * 100), false);
    emit sendEndProgressValue(fractionOf(m_endPos));
    emit sendPlayProValue(fractionOf(m_playPos));
    repaint();
}

void QDualSlider::btnProMouseMove(QMouseEvent* e, int grab)
{
    setFocus(Qt::OtherFocusReason);
    if (!m_bEnabledPull || !m_playBtn)
        return;
    const int O = originX();
    const int K = m_startBtnWidth;
    const int W = width();
    const int h = m_playBtnWidth / 2;
    const int b = e->globalX() - grab;
    // The start and end knobs do not limit this one. On the left its centre rests on the beginning
    // of the track: K 10 and h 4 give x 6 and position 0.
    if (b <= O + K - h) {
        m_playBtn->move(K - h, m_playBtnY);
        m_playPos = 0;
    } else if (b + K >= O + W - 1 - h) {
        m_playBtn->move(W - 1 - h - m_endBtnWidth, m_playBtnY);
        m_playPos = W - K - m_endBtnWidth;
    } else {
        m_playBtn->move(b - O, m_playBtnY);
        m_playPos = b - O - h;
    }
    emit sendPlayProValue(fractionOf(m_playPos));
}

void QDualSlider::btnMousePress(QMouseEvent*, int)
{
    if (m_startBtn)
        m_bFocusInStartBtn = sender() == m_startBtn;
    emit emitMousePress();
}

void QDualSlider::btnMouseRelease(QMouseEvent*, int)
{
    emit emitmouseRelease();
}

void QDualSlider::placePlayUnder(int x, bool anyLeftIsStart)
{
    const int O = originX();
    const int K = m_startBtnWidth;
    const int W = width();
    const int h = m_playBtnWidth / 2;
    // A press and a drag differ in the strip just left of the track: with K 20 and h 4, a press at
    // 18 leaves the knob alone and a drag there sends it to 0, while at 16 or less both do.
    // Callers must have checked m_playBtn.
    if (x <= O + K - h || (anyLeftIsStart && x < O + K)) {
        m_playBtn->move(K - h, m_playBtnY);
        m_playPos = 0;
    } else if (x < O + K) {
        // Just left of the track: the play knob stays where it is.
    } else if (x + K >= O + W - 1 - h) {
        m_playBtn->move(W - 1 - h - m_endBtnWidth, m_playBtnY);
        m_playPos = W - K - m_endBtnWidth;
    } else {
        m_playBtn->move(x - O - h, m_playBtnY);
        m_playPos = x - O - K;
    }
    emit sendPlayProValue(fractionOf(m_playPos));
}

void QDualSlider::mousePressEvent(QMouseEvent* e)
{
    qCDebug(lcClassic) << "..............QDualSlider::mousePressEvent................";
    emit emitMousePress();
    if (m_playBtn && m_bEnabledPull)
        placePlayUnder(e->globalX(), false);
}

void QDualSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton && m_playBtn && m_bEnabledPull)
        placePlayUnder(e->globalX(), true);
}

void QDualSlider::mouseReleaseEvent(QMouseEvent*)
{
    if (m_startBtn)
        m_startBtn->setStateNormal();
    emit emitmouseRelease();
}

void QDualSlider::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Left)
        emit emitPreviousFrame();
    else if (e->key() == Qt::Key_Right)
        emit emitNextFrame();
}

void QDualSlider::enterEvent(QEvent*)
{
    // Set before the pulling check, because showKnobTip relies on it when pulling is off too.
    m_bMouseOver = true;
    if (!m_bEnabledPull)
        return;
    setCursor(Qt::PointingHandCursor);
    if (m_bBtnHide && m_startBtn)
        m_startBtn->show();
}

void QDualSlider::leaveEvent(QEvent*)
{
    m_bMouseOver = false;
    if (m_bBtnHide && m_startBtn)
        m_startBtn->hide();
}

void QDualSlider::paintEvent(QPaintEvent*)
{
    if (!m_bottomPixmap || !m_topPixmap)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int W = width();
    const int H = height();
    const int K = m_startBtnWidth;
    const int E = m_endBtnWidth;
    const int bh = m_bottomHeight;
    const int y0 = (H - bh) / 2;
    const int c = m_circleLenght;
    QPixmap& trackImage = *m_bottomPixmap;
    QPixmap& range = *m_topPixmap;
    const int bw = m_bottomWidth;
    const int tw = range.width() / 2;
    // Source rectangles are in halved units, like bw and tw. Pieces with no area are skipped,
    // which very short ranges below can produce.
    const auto piece = [&painter](QPixmap& image, const QRect& to, const QRect& from) {
        if (to.width() > 0 && to.height() > 0 && from.width() > 0 && from.height() > 0)
            QBaseImageDraw::drawPixmap(painter, to, from, image);
    };
    // The plain style stretches the whole images and fills from the left up to m_startPos;
    // m_endPos plays no part.
    if (!m_bCircle) {
        painter.drawPixmap(QRect(K, y0, W - K - E, bh), trackImage);
        if (int(m_startPos) > 0)
            painter.drawPixmap(QRect(K, y0, int(m_startPos), bh), range);
        if (m_bShowValue)
            painter.drawText(QPoint(W / 2, 11), QString("%1%").arg(int(m_value)));
        return;
    }
    if (m_btnBgPixmap) {
        QPixmap& bg = *m_btnBgPixmap;
        const int g = bg.height() / 2;
        piece(bg, QRect(0, (H - g) / 2, K, g), QRect(0, 0, K, g));
        piece(bg, QRect(W - E, (H - g) / 2, E, g), QRect(bg.width() / 2 - E, 0, E, g));
    }
    // The ends, c wide, keep their own size and only the middle is stretched, so their shape is
    // not distorted.
    piece(trackImage, QRect(K, y0, c, bh), QRect(0, 0, c, bh));
    piece(trackImage, QRect(W - K - c, y0, c, bh), QRect(bw - c, 0, c, bh));
    piece(trackImage, QRect(K + c, y0, W - 2 * K - 2 * c, bh), QRect(c, 0, bw - 2 * c, bh));
    if (m_startBtn && m_endBtn) {
        const int from = m_startBtn->x() + m_startBtn->width();
        // The knobs stand at both ends of the range, so no end pieces are drawn: one column of the
        // image is stretched from knob to knob.
        piece(range, QRect(from, y0, m_endBtn->x() - from, bh), QRect(10, 0, 1, bh));
        return;
    }
    const float s = m_endPos - m_startPos;
    const int start = int(m_startPos);
    const int end = int(m_endPos);
    // A range too short for two full ends gets no middle part, just a left and a right end cut to
    // about half its length each.
    if (s <= c) {
        const int a = int((s + 0.5f) / 2);
        const int r = int((s - 0.5f) / 2);
        piece(range, QRect(start, y0, a, bh), QRect(0, 0, a, bh));
        piece(range, QRect(end - r, y0, r, bh), QRect(tw - r, 0, r, bh));
    } else if (s <= 2 * c) {
        const int a = int(s / 2 + 0.5f);
        const int r = int(s / 2 - 0.5f);
        piece(range, QRect(start, y0, a, bh), QRect(0, 0, a, bh));
        piece(range, QRect(start + r, y0, r, bh), QRect(tw - r, 0, r, bh));
    } else {
        piece(range, QRect(start, y0, c, bh), QRect(0, 0, c, bh));
        piece(range, QRect(end - c, y0, c, bh), QRect(tw - c, 0, c, bh));
        // The extra 1 makes up for fractions cut off by int(): from 10.9 to 100.2 with c 8, s is
        // 89.3, and the space between the ends, 18 to 92, needs 74, which is int(74.3).
        piece(range, QRect(start + c, y0, int(s - 2 * c + 1), bh), QRect(c, 0, tw - 2 * c, bh));
    }
}
