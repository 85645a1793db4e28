/*
 * Creates, places and deletes the two step buttons of a spin box and times their repeat. The host
 * widget is passed into the calls that need it, since it is the buttons' parent and the receiver
 * of the timer. m_pUpBtn doubles as the sign that buttons exist, and a zero m_repeatTimerId means
 * that no button is being held.
 */
#include "QZQSpinBoxPrivate.h"

#include "QZQBaseButton.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QTimerEvent>

namespace
{
const int kRepeatInterval = 100;
// Ticks 1 to 6 give no step; the seventh, about 700 ms after the press, gives the first, and one
// follows every 100 ms.
const int kSilentTicks = 6; // the first 600 ms of a hold only count
} // namespace

QZQSpinBoxPrivate::~QZQSpinBoxPrivate()
{
    delete m_pUpBtn;
    delete m_pDownBtn;
}

void QZQSpinBoxPrivate::deleteButtons(QObject* host)
{
    // Replaced buttons can no longer be released: their repeat must end here.
    stopRepeat(host);
    delete m_pUpBtn;
    delete m_pDownBtn;
    // Layout, repeat and painting test these pointers, so they must not keep the deleted
    // addresses.
    m_pUpBtn = m_pDownBtn = nullptr;
}

bool QZQSpinBoxPrivate::makeButtons(QAbstractSpinBox* host, const QString& upSprite,
                                    const QString& downSprite, bool keepSize)
{
    deleteButtons(host);
    // Only the up sprite is checked. If it is missing, the box is left without buttons.
    if (!QFile::exists(upSprite))
        return false;
    m_pUpBtn = new QZQBaseButton(host);
    m_pDownBtn = new QZQBaseButton(host);
    m_pUpBtn->setButtonImage(upSprite, true);
    m_pDownBtn->setButtonImage(downSprite, true);
    // Parts of the box, not stops of their own: the box takes the focus and the arrow keys.
    for (QZQBaseButton* b : {m_pUpBtn, m_pDownBtn}) {
        b->setFocusPolicy(Qt::NoFocus);
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
    }
    m_bKeepBtnSize = keepSize;
    return true;
}

void QZQSpinBoxPrivate::setBtnMargins(QWidget* host, const QMargins& m)
{
    // Margins are kept as 16-bit values, so they must fit that range.
    m_btnMargins[0] = qint16(m.left());
    m_btnMargins[1] = qint16(m.top());
    m_btnMargins[2] = qint16(m.right());
    m_btnMargins[3] = qint16(m.bottom());
    host->update();
    host->updateGeometry();
}

QMargins QZQSpinBoxPrivate::btnMargins() const
{
    return QMargins(m_btnMargins[0], m_btnMargins[1], m_btnMargins[2], m_btnMargins[3]);
}

void QZQSpinBoxPrivate::layoutButtons(QWidget* host)
{
    if (!m_pUpBtn || !m_pDownBtn)
        return;
    const int w = host->width(), h = host->height();
    const int t = m_btnMargins[1], r = m_btnMargins[2], b = m_btnMargins[3];
    // A negative left margin means that the up button's width decides: host 100, button 18 and
    // right margin 2 give 80. The result is stored, so later layouts reuse it and btnMargins
    // reports it.
    if (m_btnMargins[0] < 0)
        m_btnMargins[0] = qint16(w - m_pUpBtn->width() - r);
    const int l = m_btnMargins[0];
    if (m_bKeepBtnSize) {
        m_pUpBtn->move(l, t);
        m_pDownBtn->move(l, h - b - m_pDownBtn->height());
    } else {
        // An odd column gives the extra row to the down button, right below the up one.
        const int column = h - t - b;
        // Height 27 with margins of 1 leaves 25 rows: 12 for the up button and 13 for the down
        // button.
        const int u = column / 2;
        m_pUpBtn->setGeometry(l, t, w - l - r, u);
        m_pDownBtn->setGeometry(l, t + u, w - l - r, column - u);
    }
}

void QZQSpinBoxPrivate::startRepeat(QObject* host, QObject* pressedButton)
{
    if (!m_pUpBtn)
        return;
    // Only one timer id is remembered; without this stop an earlier timer would go on ticking with
    // nobody able to end it.
    stopRepeat(host);
    // Any button other than the up one counts as down.
    m_bRepeatUp = pressedButton == m_pUpBtn;
    m_repeatTicks = 0;
    m_repeatTimerId = host->startTimer(kRepeatInterval, Qt::CoarseTimer);
}

void QZQSpinBoxPrivate::stopRepeat(QObject* host)
{
    // Qt never hands out timer id 0, so a repeated stop does nothing.
    if (m_repeatTimerId)
        host->killTimer(m_repeatTimerId);
    m_repeatTimerId = 0;
}

int QZQSpinBoxPrivate::repeatStep(QTimerEvent* e)
{
    if (!m_repeatTimerId || e->timerId() != m_repeatTimerId)
        return 0;
    const int step = m_repeatTicks >= kSilentTicks ? (m_bRepeatUp ? 1 : -1) : 0;
    ++m_repeatTicks;
    return step;
}
