/*
 * Shows a value as the filled part of a track and turns mouse drags into a fraction of that track.
 * setValue() and the mouse handlers meet in placeAt(), which keeps the position in pixels and
 * moves the knob along. The horizontal fill and getValue() read that position, while the text and
 * the vertical level use the percentage that setValue() stores. Mouse input emits
 * sendProgressValue(), setValue() does not. The bottom image is set before the knob, since it
 * sizes the widget and the knob then widens it.
 */
#include "qSliderCtrl.h"

#include "ClassicLog.h"
#include "ClassicPaint.h"
#include "QImagaeRatioDraw.h"
#include "QSliderCtrlBtn.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

qSliderCtrl::qSliderCtrl(QWidget* parent) : QWidget(parent) {}

qSliderCtrl::~qSliderCtrl()
{
    delete m_bottomPixmap;
    delete m_topPixmap;
}

bool qSliderCtrl::setBottomImage(QString path)
{
    if (!ClassicPaint::replacePixmap(m_bottomPixmap, path))
        return false;
    QPixmap* pixmap = m_bottomPixmap;
    m_bottomWidth = pixmap->width() / 2;
    m_bottomHeight = pixmap->height() / 2;
    resize(m_bottomWidth, pixmap->height() < 42 ? 20 : pixmap->height() / 2);
    return true;
}

bool qSliderCtrl::setTopImage(QString path)
{
    return ClassicPaint::replacePixmap(m_topPixmap, path);
}

bool qSliderCtrl::setBtnImage(QString path)
{
    // The new knob is loaded before the old one is deleted, so a failed load leaves the current
    // knob in place.
    auto* knob = new QSliderCtrlBtn(this);
    if (!knob->setBtnImage(path)) {
        delete knob;
        return false;
    }
    delete m_btn;
    m_btn = knob;
    connect(m_btn, &QSliderCtrlBtn::mouseMove, this, &qSliderCtrl::btnMouseMove);
    m_btnWidth = m_btn->width();
    // Adding the knob's width keeps the track as long as the image: 200 plus a knob of 20 gives a
    // widget of 220 and a track of 200.
    if (m_bottomPixmap)
        resize(width() + m_btnWidth, height());
    m_btnY = (height() - m_btn->height()) / 2;
    m_btn->move(0, m_btnY);
    m_btn->show();
    m_pos = 0;
    return true;
}

void qSliderCtrl::SetVerticalMode(bool on)
{
    m_bVerticalMode = on;
    update();
}

void qSliderCtrl::setBtnHide()
{
    if (m_btn)
        m_btn->hide();
    m_bBtnHide = true;
}

void qSliderCtrl::setWidth(int w)
{
    resize(w, 20);
}

void qSliderCtrl::setValueRange(qint64 min, qint64 max)
{
    m_min = min;
    m_max = max;
}

// The knob moves by whole pixels while m_pos keeps the fraction. Nothing is repainted here, so
// callers follow with update() or repaint().
void qSliderCtrl::placeAt(float pos)
{
    m_pos = pos;
    if (m_btn)
        m_btn->move(int(m_pos), m_btnY);
}

// With a range of 100 to 200 and a track of 100, the value 150 gives 75 percent and position 50.
// An empty range ends in one of the first two cases, so the division by the range's length never
// meets zero.
void qSliderCtrl::setValue(float v)
{
    const int L = trackLength();
    if (v >= m_max) {
        m_percent = 100;
        placeAt(L);
    } else if (v <= m_min) {
        m_percent = 0;
        placeAt(0);
    } else {
        // The text shows a percentage of the maximum, the bar the place in the range.
        m_percent = m_max != 0 ? float(100.0 * v / m_max) : 0;
        placeAt(float(double(L) * (v - m_min) / double(m_max - m_min)));
    }
    update();
}

double qSliderCtrl::fraction() const
{
    const int L = trackLength();
    return L > 0 ? m_pos / L : 0.0;
}

// Gives the position as a percentage of the track, not a value in the set range.
float qSliderCtrl::getValue() const
{
    return float(fraction() * 100);
}

void qSliderCtrl::resizeWidth()
{
    setValue(m_percent);
}

void qSliderCtrl::mousePressEvent(QMouseEvent* e)
{
    if (!m_bEnabledPull)
        return;
    const int O = mapToGlobal(QPoint(0, 0)).x();
    const int x = e->globalX();
    const int B = m_btnWidth;
    // Half a knob at either end takes no press, because the knob is centred on the pointer: at
    // width 220 with a knob of 20, a press at 110 gives position 100.
    if (x < O + B / 2 || x > O + width() - B / 2)
        return;
    placeAt(x - O - B / 2);
    if (m_btn)
        m_btn->setStatePress();
    repaint();
    emit sendProgressValue(fraction());
}

void qSliderCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_bEnabledPull || (m_btn && !m_btn->getMove()))
        return;
    const int O = mapToGlobal(QPoint(0, 0)).x();
    const int x = e->globalX();
    const int B = m_btnWidth;
    if (x < O + B / 2)
        placeAt(0);
    else if (x > O + width() - B / 2)
        placeAt(trackLength());
    else
        placeAt(x - O - B / 2);
    repaint();
    emit sendProgressValue(fraction());
    qCDebug(lcClassic) << "slider at" << fraction();
}

void qSliderCtrl::mouseReleaseEvent(QMouseEvent*)
{
    if (m_btn)
        m_btn->setStateNormal();
}

void qSliderCtrl::enterEvent(QEvent*)
{
    if (!m_bEnabledPull)
        return;
    setCursor(Qt::PointingHandCursor);
    if (m_bBtnHide && m_btn)
        m_btn->show();
}

void qSliderCtrl::leaveEvent(QEvent*)
{
    if (m_bBtnHide && m_btn)
        m_btn->hide();
}

// Works in global coordinates because the knob moves during the drag and its local ones move with
// it. The pointer less the grab offset is taken as the knob's left edge. An edge less than half a
// knob in goes to 0, so with a knob of 20, 9 gives 0 and 10 gives 10.
void qSliderCtrl::btnMouseMove(QMouseEvent* e, int grab)
{
    if (!m_bEnabledPull)
        return;
    const int O = mapToGlobal(QPoint(0, 0)).x();
    const int b = e->globalX() - grab;
    const int B = m_btnWidth;
    if (b >= O + B / 2 && b <= O + width() - B)
        placeAt(b - O);
    else if (b <= O + B / 2)
        placeAt(0);
    else
        placeAt(trackLength());
    repaint();
    emit sendProgressValue(fraction());
}

void qSliderCtrl::drawText(QPainter& painter)
{
    const QFont previous = painter.font();
    QFont font = previous;
    font.setWeight(QFont::Bold);
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(31, 31, 31));
    const QString text = QString("%1%").arg(double(m_percent), 0, 'g', 6);
    painter.drawText(rect(), Qt::AlignCenter,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, width()));
    painter.setFont(previous);
}

void qSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (m_bVerticalMode) {
        painter.fillRect(rect(), QColor(159, 159, 159, 127));
        // At 25 percent and height 100 the level fills from row 75 down.
        const int top = int((1 - m_percent / 100) * H);
        painter.fillRect(QRect(0, top, W, int(H * m_percent / 100)), QColor(206, 205, 205, 229));
        if (m_bShowValue && m_percent != 0)
            drawText(painter);
        return;
    }
    if (!m_bottomPixmap || !m_topPixmap)
        return;
    // Starting half a knob in puts the end of the fill under the knob's centre.
    const int x0 = m_btnWidth / 2;
    const int c = m_circleLenght;
    const int bh = m_bottomHeight;
    const int y0 = (H - bh) / 2;
    const int p = int(m_pos);
    QPixmap& track = *m_bottomPixmap;
    QPixmap& fill = *m_topPixmap;
    const int bw = track.width() / 2;
    const int tw = fill.width() / 2;
    const int th = fill.height() / 2;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_bCircle) {
        painter.drawPixmap(QRect(x0, y0, W - m_btnWidth, bh), track);
        painter.drawPixmap(QRect(x0, y0, p, bh), fill);
        if (m_bShowValue)
            painter.drawText(QPoint(W / 2, 11), QString("%1%").arg(double(m_percent), 0, 'f', 2));
        return;
    }
    // Both ends keep their width c and only the middle stretches, so round ends stay round.
    QImagaeRatioDraw::drawPixmap(painter, QRect(x0, y0, c, bh), QRect(0, 0, c, bh), track);
    QImagaeRatioDraw::drawPixmap(painter, QRect(W - x0 - c, y0, c, bh), QRect(bw - c, 0, c, bh),
                                 track);
    QImagaeRatioDraw::drawPixmap(painter, QRect(x0 + c, y0, W - 2 * x0 - 2 * c, bh),
                                 QRect(c, 0, bw - 2 * c, bh), track);
    // With c at 5, a position of 3 shows part of the left end, 8 the whole left end plus the last
    // 3 of the right, and 50 both ends with 40 between; that middle is stretched only once the
    // position passes the image's own width.
    if (p > 0 && p <= c) {
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0, y0, p, bh), QRect(0, 0, p, bh), fill);
    } else if (p > c && p <= 2 * c) {
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0, (H - th) / 2, c, bh), QRect(0, 0, c, bh),
                                     fill);
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0 + c, y0, p - c, bh),
                                     QRect(tw - (p - c), 0, p - c, bh), fill);
    } else if (p > 2 * c) {
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0, y0, c, bh), QRect(0, 0, c, bh), fill);
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0 + c, y0, p - 2 * c, bh),
                                     QRect(c, 0, std::min(p, tw) - 2 * c, bh), fill);
        QImagaeRatioDraw::drawPixmap(painter, QRect(x0 + p - c, y0, c, bh), QRect(tw - c, 0, c, bh),
                                     fill);
    }
    if (m_bShowValue)
        drawText(painter);
}
