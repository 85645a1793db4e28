/*
 * Turns the transport controls into signals and shows the playback state it is told about; it does
 * not control playback itself. Clicks on play, pause and stop swap the buttons at once and then
 * emit, while showPlayOrPause, setPlayProcess, setTime and playFinish work the other way and only
 * update the display. Play and pause share one place in the row, so the code keeps exactly one of
 * them shown.
 */
#include "QPlayerOperationForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "EditFormGeometry.h"
#include "QBaseImageDraw.h"
#include "QVEInitCtrlStyle.h"
#include "VECommonClass.h"

using EditFormGeometry::right;

QPlayerOperationForm::QPlayerOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    QVEInitCtrlStyle::SetSkinButton(m_btnPlay, "/btn_play.png", tr("Play"));
    QVEInitCtrlStyle::SetSkinButton(m_btnPause, "/btn_pause.png", tr("Pause"));
    // The bar starts in the stopped state, with play on offer.
    m_btnPause->hide();
    QVEInitCtrlStyle::SetSkinButton(m_btnStop, "/btn_stop.png", tr("Stop"));
    connect(m_btnPlay, &QZQBaseButton::clicked, this, &QPlayerOperationForm::onBtnPlay);
    connect(m_btnPause, &QZQBaseButton::clicked, this, &QPlayerOperationForm::onBtnPause);
    connect(m_btnStop, &QZQBaseButton::clicked, this, &QPlayerOperationForm::onBtnStop);

    const QString root = VECommonClass::getCustomResPath();
    m_playProgress->setProgressPolicy(QZQBaseProgress::HorizontalBar);
    m_playProgress->setBottomImage(root + "/slider_play_bottom.png");
    m_playProgress->setTopImage(root + "/slider_play_top.png");
    m_playProgress->setCircle(true);
    m_playProgress->setCircleLenght(3);
    m_playProgress->setFormat(QString());
    m_playProgress->setEnabledPull(true);
    m_playProgress->setValue(0);
    connect(m_playProgress, &QZQBaseSlider::sendProgressValue, this,
            &QPlayerOperationForm::emitProgressValue);
    connect(m_playProgress, &QZQBaseSlider::sendPressEvent, this,
            &QPlayerOperationForm::sliderPressEvent);
    connect(m_playProgress, &QZQBaseSlider::sendReleseEvent, this,
            &QPlayerOperationForm::sliderReleaseEvent);

    QVEInitCtrlStyle::SetLabel(m_lblTime, QStringLiteral("00:00:00 / 00:00:00"), 12);

    QVEInitCtrlStyle::SetSkinButton(m_btnSnapshot, "/btn_snapshot.png", tr("Snapshot"));
    QVEInitCtrlStyle::SetSkinButton(m_btnSnapshotMenu, "/btn_snapshot_menu.png",
                                    tr("Snapshot Menu"));
    connect(m_btnSnapshot, &QZQBaseButton::clicked, this, &QPlayerOperationForm::emitSnapshot);
    connect(m_btnSnapshotMenu, &QZQBaseButton::clicked, this,
            &QPlayerOperationForm::emitSnapshotMenu);
}

// The buttons are swapped before the signal goes out, so a directly connected slot that calls
// showPlayOrPause, for instance because playback could not start, has the last word.
void QPlayerOperationForm::onBtnPlay()
{
    m_btnPlay->hide();
    m_btnPause->show();
    emit emitPlay();
}

void QPlayerOperationForm::onBtnPause()
{
    m_btnPlay->show();
    m_btnPause->hide();
    emit emitPause();
}

void QPlayerOperationForm::onBtnStop()
{
    m_btnPlay->show();
    m_btnPause->hide();
    emit emitStop();
}

// True means playing, so pause is the button shown. Nothing is emitted, which lets a player report
// its state here without setting off another command.
void QPlayerOperationForm::showPlayOrPause(bool bPlay)
{
    m_btnPlay->setVisible(!bPlay);
    m_btnPause->setVisible(bPlay);
}

void QPlayerOperationForm::setTime(QString time)
{
    m_lblTime->setText(time);
}

// Puts the bar back to its stopped look without emitting emitStop, as playback has already ended.
void QPlayerOperationForm::playFinish()
{
    m_playProgress->setValue(0.0);
    m_btnPlay->show();
    m_btnPause->hide();
}

// Takes the position as a fraction of the whole: 0.25 puts the slider at 25.
void QPlayerOperationForm::setPlayProcess(double value)
{
    m_playProgress->setValue(value * 100);
}

void QPlayerOperationForm::sliderPressEvent(QMouseEvent*)
{
    emit emitSliderPress();
}

void QPlayerOperationForm::sliderReleaseEvent(QMouseEvent*)
{
    emit emitSliderRelease();
}

// Places the row from both ends and gives the slider what is left between them. The buttons and
// the time must therefore be placed before the slider is sized.
void QPlayerOperationForm::layoutControls()
{
    const int h = height();
    const auto centred = [h](QWidget* w, int x) { w->move(x, (h - w->height()) / 2); };
    centred(m_btnSnapshot, 12);
    centred(m_btnSnapshotMenu, right(m_btnSnapshot));
    centred(m_btnPlay, right(m_btnSnapshotMenu) + 12);
    centred(m_btnPause, right(m_btnSnapshotMenu) + 12);
    centred(m_btnStop, right(m_btnPause) + 12);
    centred(m_lblTime, width() - 12 - m_lblTime->width());
    const int stopRight = right(m_btnStop);
    // The 24 pixels are a gap of 12 on either side. With stop ending at 200 and the time starting
    // at 668, the slider is 444 wide and runs from 212 to 656.
    m_playProgress->resize(m_lblTime->x() - stopRight - 24, m_playProgress->height());
    centred(m_playProgress, stopRight + 12);
}

// The layout is worked out at each show, from the size the bar has by then.
void QPlayerOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutControls();
}

void QPlayerOperationForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(rect()), 4), EditFormColours::kPanel);
}
