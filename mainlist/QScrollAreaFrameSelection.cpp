/*
 * Turns a left press and drag into a selection band and scrolls the area while the pointer is near
 * its top or bottom. A press here or on a row goes to startBand, moves go through moveBand, and
 * both report through sendSelectChangePt, as does each timer step that scrolls. While a band runs,
 * an event filter on the whole application watches for whatever should end it, and endBand resets
 * the shared state.
 */
#include "QScrollAreaFrameSelection.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

QScrollAreaFrameSelection::QScrollAreaFrameSelection(QWidget* parent) : QScrollArea(parent)
{
    m_scrollTimer = new QTimer(this);
    connect(m_scrollTimer, &QTimer::timeout, this,
            &QScrollAreaFrameSelection::mouseChangeSliderTimer);
}

bool QScrollAreaFrameSelection::isAutoScrolling() const
{
    return m_scrollTimer->isActive();
}

void QScrollAreaFrameSelection::startBand(QPoint p)
{
    // The start is stored in content coordinates, so it stays on the same row while the view
    // scrolls: a press at 50 with the bar at 200 gives 250. m_currentPt stays in viewport
    // coordinates and gets the bar's value added at each report.
    m_startPt = QPoint(p.x(), p.y() + verticalScrollBar()->value());
    m_currentPt = p;
    // No real position is negative, so the first report goes out even for a press at 0.
    m_lastY = -1;
    // The flag still holds the old state here and tells whether the filter is already in place, so
    // it must be set after this test.
    if (!m_bSelecting)
        qApp->installEventFilter(this); // the release may go to any widget, or to a popup
    m_bSelecting = true;
    sendSelectChangePt();
}

// May be called with no band running, and often is, since several paths can end the same band. It
// also runs from inside eventFilter; Qt allows a filter to be removed while it is active. No last
// report is sent.
void QScrollAreaFrameSelection::endBand()
{
    if (m_bSelecting)
        qApp->removeEventFilter(this);
    m_bSelecting = false;
    m_lastY = 0;
    m_startPt = QPoint(0, 0);
    m_currentPt = QPoint(0, 0);
    m_scrollTimer->stop();
}

// A row's press: only a held left button starts a band (a right press opens the row menu).
void QScrollAreaFrameSelection::itemPressStart()
{
    // The press happened in a row, so the pointer's global position is mapped to the viewport, the
    // system startBand expects.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        startBand(viewport()->mapFromGlobal(QCursor::pos()));
}

void QScrollAreaFrameSelection::itemRelease()
{
    endBand();
}

bool QScrollAreaFrameSelection::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_bSelecting)
        return QScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        endBand();
        break;
    // An opening popup takes over the mouse, so the release might not arrive here.
    case QEvent::Show:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            endBand();
        break;
    case QEvent::FocusOut:
        if (watched == this ||
            (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))))
            endBand();
        break;
    case QEvent::MouseMove:
        // Over a row (rows track the pointer) with no left button held: its release went by.
        if (!(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
            endBand();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            endBand();
        break;
    default:
        break;
    }
    // The filter only watches: the event that ended the band still goes on to its target, unless
    // the base stops it.
    return QScrollArea::eventFilter(watched, e);
}

void QScrollAreaFrameSelection::sendSelectChangePt()
{
    const int e = m_currentPt.y() + verticalScrollBar()->value();
    // Only the vertical position counts: a purely sideways move reports nothing, nor does a timer
    // step once the bar has reached its end.
    if (e == m_lastY)
        return;
    m_lastY = e;
    emit emitSelectPtChange(m_startPt, QPoint(m_currentPt.x(), e));
}

void QScrollAreaFrameSelection::mouseChangeSliderTimer()
{
    QScrollBar* bar = verticalScrollBar();
    if (!bar->isVisible())
        return;
    // QScrollBar keeps the value within its range. The step comes before the report, because a
    // still pointer reaches new rows only through the changed bar value.
    bar->setValue(bar->value() + (m_bScrollUp ? -20 : 20));
    sendSelectChangePt();
}

void QScrollAreaFrameSelection::moveBand(QPoint p)
{
    const int H = height();
    const int y = p.y();
    // With a height of 400, y from 381 scrolls down, y up to 19 scrolls up, and 20 to 380 stops
    // the timer. The unclamped y is tested, so a pointer dragged outside keeps scrolling.
    if (y > H - 20) {
        m_bScrollUp = false;
        // Starting a running timer restarts it, so moves less than 100 ms apart put the next step
        // off.
        m_scrollTimer->start(100);
    } else if (y <= 19) {
        m_bScrollUp = true;
        m_scrollTimer->start(100);
    } else {
        m_scrollTimer->stop();
    }
    // Keeps the band's end within the area: at a height of 400, y 450 becomes 400 and y -30
    // becomes 0.
    m_currentPt = QPoint(p.x(), qBound(0, y, H));
    sendSelectChangePt();
}

void QScrollAreaFrameSelection::mousePressEvent(QMouseEvent* e)
{
    QScrollArea::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        startBand(e->pos());
    else
        endBand();
}

void QScrollAreaFrameSelection::mouseMoveEvent(QMouseEvent* e)
{
    QScrollArea::mouseMoveEvent(e);
    if (!m_bSelecting)
        return;
    // A release the band never saw: it ends instead of following a free pointer.
    if (!(e->buttons() & Qt::LeftButton))
        endBand();
    else
        moveBand(e->localPos().toPoint());
}

void QScrollAreaFrameSelection::mouseReleaseEvent(QMouseEvent* e)
{
    QScrollArea::mouseReleaseEvent(e);
    itemRelease();
}

bool QScrollAreaFrameSelection::event(QEvent* e)
{
    const bool layout = e->type() == QEvent::LayoutRequest;
    // Signals only a change against the last known state, so running it twice for one request does
    // not report the same state twice.
    const auto check = [this] {
        const bool visible = verticalScrollBar()->isVisible();
        if (visible != m_bScrollBarShown) {
            m_bScrollBarShown = visible;
            emit emitScrollBarShow(visible);
        }
    };
    if (layout)
        check();
    const bool handled = QScrollArea::event(e);
    // The base may show or hide the bar while handling this very request.
    if (layout)
        check();
    return handled;
}

void QScrollAreaFrameSelection::paintEvent(QPaintEvent* e)
{
    QScrollArea::paintEvent(e);
}

void QScrollAreaFrameSelection::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
}

void QScrollAreaFrameSelection::showEvent(QShowEvent* e)
{
    QScrollArea::showEvent(e);
}

void QScrollAreaFrameSelection::scrollContentsBy(int dx, int dy)
{
    // The base moves the rows; without this call the bar would move and the contents stay.
    QScrollArea::scrollContentsBy(dx, dy);
    m_lastDy = dy;
}
