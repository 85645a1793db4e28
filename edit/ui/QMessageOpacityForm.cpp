/*
 * Drives a notice that holds, fades and closes itself. The caller sets the text and then calls
 * startOpacity; one timer serves both phases, first with the long hold interval and then with the
 * short fade step. The window's own opacity is the only record of how far the fade has got, and
 * startOpacity puts it back to full, so a reused notice does not start half faded.
 */
#include "QMessageOpacityForm.h"

#include <QTimer>
#include <QUrl>

#include "EditFormGeometry.h"
#include "EditUiLog.h"
#include "KitAccess.h"
#include "PlatformWebPage.h"
#include "QVEInitCtrlStyle.h"
#include "VECommonClass.h"
#include "rectSize.h"

using EditFormGeometry::right;

namespace
{

const int kHoldMs = 1000;
const int kStepMs = 50;
// The text sits 50 pixels in from either side and wraps; a notice may carry a whole path.
const int kTextMargin = 50;
const int kTextHeight = 60;

} // namespace

QMessageOpacityForm::QMessageOpacityForm(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_opacityTimer = new QTimer(this);
    const QString root = VECommonClass::getCustomResPath();
    m_btnClose->setButtonImage(root + "/btn_close.png", true);
    m_btnMin->setButtonImage(root + "/btn_min.png", true);
    // Minimise and maximise only complete the title row: they are disabled and no click handler is
    // connected.
    m_btnMin->setEnabled(false);
    m_btnMax->setButtonImage(root + "/btn_max.png", true);
    m_btnMax->setEnabled(false);
    for (QWidget* b : {m_btnClose, m_btnMin, m_btnMax})
        KitAccess::markTitleButton(b);
    m_btnOk->setButtonImage(root + "/btn_common.png", true);
    for (QLabel* label : {m_lblSuppport, m_lblText}) {
        QVEInitCtrlStyle::SetPalette(label, QPalette::WindowText, QColor(214, 214, 214));
        QVEInitCtrlStyle::SetFont(label, 12);
    }
    connect(m_opacityTimer, &QTimer::timeout, this, &QMessageOpacityForm::onTimer);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QMessageOpacityForm::onClose);
    connect(m_btnOk, &QZQBaseButton::clicked, this, &QMessageOpacityForm::onClose);
    connect(m_lblSuppport, &QLabel::linkActivated, this, &QMessageOpacityForm::openUrl);

    setFixedSize(351, 125);
    const rectSize corner(50, 50);
    setGridViewInfo(corner, corner, corner, corner);
}

// Each button is placed from the right edge of the one before it, so the order of the moves
// matters.
void QMessageOpacityForm::resetControlLocation()
{
    m_btnClose->move(13, 13);
    m_btnMin->move(right(m_btnClose) + 9, 13);
    m_btnMax->move(right(m_btnMin) + 9, 13);
}

void QMessageOpacityForm::setMessageText(QString text)
{
    m_lblText->setText(text);
    m_lblText->adjustSize();
    // At the fixed size of 351 x 125 this gives y = 62 - 5 = 57 and a width of 351 - 100 = 251.
    m_lblText->setGeometry(kTextMargin, height() / 2 - 5, qMax(0, width() - 2 * kTextMargin),
                           kTextHeight);
    m_lblText->setWordWrap(true);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QMessageOpacityForm::setMessageText(QString text, int x, int y)
{
    m_lblText->setText(text);
    m_lblText->adjustSize();
    m_lblText->setGeometry(x, y, qMax(0, width() - x - kTextMargin), kTextHeight);
    m_lblText->setWordWrap(true);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only this overload brings up the OK button; the other leaves its visibility alone.
    m_btnOk->show();
}

void QMessageOpacityForm::startOpacity()
{
    setWindowOpacity(1.0);
    m_opacityTimer->start(kHoldMs);
}

void QMessageOpacityForm::setShowlink(int x, int y, bool show)
{
    m_lblSuppport->setVisible(show);
    m_lblSuppport->move(x, y);
}

void QMessageOpacityForm::setCheckShow(bool show)
{
    m_ckbNote->setVisible(show);
}

void QMessageOpacityForm::onTimer()
{
    const double o = windowOpacity();
    // The first tick ends the hold: opacity is still 1.0, so the timer is restarted with the 50 ms
    // step. Later ticks find 0.9 or less and keep that interval, each taking off 0.1 until less
    // than 0.1 is left and the window closes.
    if (o > 0.9)
        m_opacityTimer->start(kStepMs);
    if (o < 0.1) {
        m_opacityTimer->stop();
        close();
    } else {
        setWindowOpacity(o - 0.1);
    }
}

void QMessageOpacityForm::onClose()
{
    setWindowOpacity(1.0);
    // A timer left running would tick on after the close and could fade or close the next notice.
    m_opacityTimer->stop();
    close();
}

void QMessageOpacityForm::openUrl(QString link)
{
    if (link.isEmpty())
        return;
    const QUrl url(link);
    if (!PlatformWebPage::instance()->openWebPage(url))
        qCWarning(lcEditUi) << "the link" << url.toDisplayString() << "was not opened";
}

void QMessageOpacityForm::enterEvent(QEvent* event)
{
    QZQDialog::enterEvent(event);
    if (!m_isOpacity)
        return;
    setWindowOpacity(1.0);
    m_opacityTimer->stop();
}

// Leaving starts the whole hold again, even if the fade had begun before the pointer came in. With
// m_isOpacity off, hovering neither stops nor starts the timer.
void QMessageOpacityForm::leaveEvent(QEvent* event)
{
    QZQDialog::leaveEvent(event);
    if (!m_isOpacity)
        return;
    setWindowOpacity(1.0);
    m_opacityTimer->start(kHoldMs);
}
