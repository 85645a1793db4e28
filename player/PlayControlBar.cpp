/*
 * Builds the players' control bar from a PlayBarSetup and turns clicks and slider moves into
 * signals for its owner. Play and pause, volume and mute, full screen and restore are pairs of
 * buttons, and which one of a pair is hidden is itself the state that the queries and click
 * handlers read. The setters change the controls without emitting the bar's click signals. The
 * constructor places nothing: resetControlLocation does so from the current width, and has to run
 * again when the width or the visibility of the scale buttons changes.
 */
#include "PlayControlBar.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "QInitCtrlStyle.h"

namespace
{

constexpr int kVolumeWidth = 70;
// The least width to which resetControlLocation shrinks the volume slider.
constexpr int kMinVolumeWidth = 20;
constexpr Qt::WindowFlags kBarFlags =
    Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

PlayControlBar::PlayControlBar(const PlayBarSetup& setup, QWidget* parent)
    : QZQDialog(parent), m_setup(setup)
{
    setObjectName(QString::fromUtf8(setup.objectName));
    setupUi(this);
    setBackgrounColor(QColor(255, 0, 0));
    setMoveTopHeight(0);
    setBackgroundImage(setup.skin.background, false);
    setWindowFlags(kBarFlags);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_TranslucentBackground);
    setStretchPolicy(QBaseDrawWidget::NoStretch);

    m_timeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_timeLabel->adjustSize();
    // A fixed size in place of the adjusted one; setTimeLabel changes only the text, so the label
    // does not grow with it.
    m_timeLabel->resize(110, 12);
    QInitCtrlStyle::InitFont(m_timeLabel, 11);
    QPalette pal = m_timeLabel->palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    // Set after the brush above, which covers all colour groups and would overwrite it.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(105, 104, 119));
    m_timeLabel->setPalette(pal);

    const PlayBarSkin& s = setup.skin;
    // image refers to a string inside setup, so the table is for use within this constructor only.
    struct Sprite {
        QZQBaseButton* button;
        const QString& image;
        const char* tip;
        bool visible;
    };
    // The starting state is paused, sound on and not full screen, so one button of each pair
    // shows. The menu and scale buttons start hidden whatever the setup says.
    const Sprite sprites[] = {
        {m_btnPlay, s.play, "Play", true},
        {m_btnPause, s.pause, "Pause", false},
        {m_btnBack, s.back, "Previous frame", setup.frameSteps},
        {m_btnFast, s.fast, "Next frame", setup.frameSteps},
        {m_btnPreVideo, s.previous, "Previous file", true},
        {m_btnNextVideo, s.next, "Next file", true},
        {m_btnSnapshoot, s.snapshot, "Snapshot", true},
        {m_btnSnapshotMenu, s.snapshotMenu, nullptr, false},
        {m_btnVolume, s.volumeOn, "Volume on", true},
        {m_btnMute, s.volumeOff, "Volume off", false},
        {m_btnFullScreen, s.fullScreen, "Full screen", true},
        {m_btnNormalScreen, s.restore, "Restore", false},
        {m_btnScale, s.scale, nullptr, false},
        {m_btnWHSize, s.whSize, nullptr, false},
        {m_btnTrack, s.track, nullptr, setup.trackButton},
    };
    for (const Sprite& sp : sprites) {
        sp.button->setText(QString());
        if (!sp.image.isEmpty())
            sp.button->setButtonImage(sp.image, true);
        sp.button->setVisible(sp.visible);
        if (sp.tip)
            sp.button->setToolTip(QObject::tr(sp.tip));
    }

    m_volumeSlider->setBottomImage(s.volumeBottom);
    m_volumeSlider->setTopImage(s.volumeTop);
    m_volumeSlider->resize(kVolumeWidth, 10);
    m_videoProSlider->setBottomImage(s.sliderBottom);
    m_videoProSlider->setTopImage(s.sliderTop);
    m_videoProSlider->setCircle(true);
    m_videoProSlider->setCircleLenght(1);
    // Both sliders run from 0 to 100; setProcessValue scales its fraction to that.
    for (QZQBaseSlider* slider : {m_volumeSlider, m_videoProSlider}) {
        slider->setRange(0, 100);
        slider->setFormat(QString());
        slider->setValue(0.0);
    }

    if (setup.snapshotMenu) {
        m_snapshotMenu = new QMenu(this);
        m_actOpenFolder = new QAction(QStringLiteral("Open Floder"), this);
        m_actSetting = new QAction(QStringLiteral("Settings"), this);
        m_snapshotMenu->addAction(m_actOpenFolder);
        m_snapshotMenu->addAction(m_actSetting);
        // The click is only passed on as a signal. The menu itself opens through OnBtnSnapSetting,
        // which is not connected here.
        connect(m_btnSnapshotMenu, &QPushButton::clicked, this,
                &PlayControlBar::emitBtnSnapSetting);
        connect(m_actOpenFolder, &QAction::triggered, this, &PlayControlBar::OnActOpenFolder);
        connect(m_actSetting, &QAction::triggered, this, &PlayControlBar::OnActSetting);
    }

    connect(m_btnBack, &QPushButton::clicked, this, &PlayControlBar::emitBtnBack);
    connect(m_btnFast, &QPushButton::clicked, this, &PlayControlBar::emitBtnFast);
    // The two screen buttons only report the click and do not swap; setFullScreen shows the new
    // state.
    connect(m_btnFullScreen, &QPushButton::clicked, this, &PlayControlBar::emitBtnFullScreen);
    connect(m_btnNormalScreen, &QPushButton::clicked, this, &PlayControlBar::emitExitFullScreen);
    connect(m_btnNextVideo, &QPushButton::clicked, this, &PlayControlBar::emitBtnNextVideo);
    connect(m_btnPreVideo, &QPushButton::clicked, this, &PlayControlBar::emitBtnPreVideo);
    connect(m_btnSnapshoot, &QPushButton::clicked, this, &PlayControlBar::emitBtnSnapshoot);
    connect(m_btnTrack, &QPushButton::clicked, this, &PlayControlBar::emitBtnTrack);
    // Both buttons of the pair share one slot, which tells the direction from the one that is
    // hidden.
    connect(m_btnPlay, &QPushButton::clicked, this, &PlayControlBar::OnBtnPalyOrPause);
    connect(m_btnPause, &QPushButton::clicked, this, &PlayControlBar::OnBtnPalyOrPause);
    connect(m_btnVolume, &QPushButton::clicked, this, &PlayControlBar::OnBtnMute);
    connect(m_btnMute, &QPushButton::clicked, this, &PlayControlBar::OnBtnMute);
    connect(m_btnScale, &QPushButton::clicked, this, &PlayControlBar::OnBtnChangeScale);
    connect(m_btnWHSize, &QPushButton::clicked, this, &PlayControlBar::OnBtnChangeScale);
    connect(m_videoProSlider, &QZQBaseSlider::sendProgressValue, this,
            &PlayControlBar::sendProgressValue);
    connect(m_volumeSlider, &QZQBaseSlider::sendProgressValue, this,
            &PlayControlBar::sendVolumeValue);
}

PlayControlBar::~PlayControlBar()
{
    // The actions are children of the bar, not of the menu, so deleting the menu leaves them
    // alive. Each object leaves its parent's child list when deleted, so the base class does not
    // delete it again.
    delete m_snapshotMenu;
    m_snapshotMenu = nullptr;
    delete m_actSetting;
    m_actSetting = nullptr;
    delete m_actOpenFolder;
    m_actOpenFolder = nullptr;
}

void PlayControlBar::paintEvent(QPaintEvent* e)
{
    QZQDialog::paintEvent(e);
}

// Places the controls outwards from the play button, each from a neighbour already placed, so the
// order of the calls matters. On a bar 600 wide, a play button of 30 sits at (600 - 30) / 2 = 285.
// With frame steps, the next-frame button then starts at 285 + 30 + 19 = 334, and a previous-frame
// button 24 wide at 285 - 20 - 24 = 241.
void PlayControlBar::resetControlLocation()
{
    // Nothing is clamped: on a narrow bar the controls overlap or leave it.
    const int W = width();
    auto centre = [](QWidget* w, int x) { w->move(x, centredY(w->height())); };
    // The first x past the widget, one more than QRect::right() gives.
    auto right = [](QWidget* w) { return w->x() + w->width(); };
    centre(m_timeLabel, 10);
    centre(m_btnPlay, (W - m_btnPlay->width()) / 2);
    centre(m_btnPause, (W - m_btnPause->width()) / 2);
    // Without frame steps the file buttons sit right beside play.
    QWidget* leftOfPlay = m_btnPlay;
    QWidget* rightOfPlay = m_btnPlay;
    if (m_setup.frameSteps) {
        centre(m_btnBack, m_btnPlay->x() - 20 - m_btnBack->width());
        centre(m_btnFast, right(m_btnPlay) + 19);
        leftOfPlay = m_btnBack;
        rightOfPlay = m_btnFast;
    }
    centre(m_btnPreVideo, leftOfPlay->x() - 20 - m_btnPreVideo->width());
    centre(m_btnNextVideo, right(rightOfPlay) + 19);
    centre(m_btnSnapshoot, m_btnPreVideo->x() - 20 - m_btnSnapshoot->width());
    if (m_setup.snapshotMenu)
        centre(m_btnSnapshotMenu, right(m_btnSnapshoot));
    centre(m_btnVolume, right(m_btnNextVideo) + 19);
    // The same place as the volume button, since one of the two is hidden.
    centre(m_btnMute, right(m_btnNextVideo) + 19);
    centre(m_volumeSlider, right(m_btnVolume) + 4);
    centre(m_btnFullScreen, W - 10 - m_btnFullScreen->width());
    m_btnNormalScreen->move(W - 10 - m_btnNormalScreen->width(), m_btnFullScreen->y());
    centre(m_btnScale, m_btnFullScreen->x() - 10 - m_btnScale->width());
    centre(m_btnWHSize, m_btnScale->x() - m_btnScale->width());
    m_videoProSlider->setGeometry(10, m_btnPlay->y() + m_btnPlay->height() + 4, W - 20, 12);
    // With the scale buttons hidden, the track button moves up beside the full-screen button.
    // isHidden tells whether the button itself was hidden, so this also works before the bar is
    // shown, when isVisible would be false.
    QWidget* anchor =
        m_btnWHSize->isHidden() ? static_cast<QWidget*>(m_btnFullScreen) : m_btnWHSize;
    centre(m_btnTrack, anchor->x() - 10 - m_btnTrack->width());
    // On a bar too narrow for both, the volume slider gives way to the track button (10 px
    // apart, as the buttons are) instead of running under it.
    if (m_setup.trackButton) {
        // With the track button at 520 and the slider at 460, room is 520 - 10 - 460 = 50 and the
        // slider becomes 50 wide. A room of 90 gives 70, and one of 5 gives 20.
        const int room = m_btnTrack->x() - 10 - m_volumeSlider->x();
        m_volumeSlider->resize(qBound(kMinVolumeWidth, room, kVolumeWidth),
                               m_volumeSlider->height());
    }
}

// Takes the slider's own scale, 0 to 100, unlike setProcessValue.
void PlayControlBar::setVolume(double value)
{
    m_volumeSlider->setValue(value);
}

void PlayControlBar::setProcessValue(double value)
{
    // The value is a fraction of the whole: 0.25 puts the slider at 25.
    m_videoProSlider->setValue(value * 100);
}

void PlayControlBar::setTimeLabel(QString time)
{
    m_timeLabel->setText(time);
}

// True hides the progress controls and offers play; false shows them with pause, as for a file
// being played. Position and time go back to zero either way.
void PlayControlBar::setHiddenAbout(bool hidden)
{
    m_videoProSlider->setHidden(hidden);
    m_timeLabel->setHidden(hidden);
    if (m_setup.frameSteps) {
        m_btnFast->setHidden(hidden);
        m_btnBack->setHidden(hidden);
    }
    m_videoProSlider->setValue(0.0);
    m_timeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_btnPlay->setHidden(!hidden);
    m_btnPause->setHidden(hidden);
}

// Returns the pair to play without emitting emitBtnPause, which a click would do.
void PlayControlBar::VideoFinished()
{
    m_btnPause->hide();
    m_btnPlay->show();
}

void PlayControlBar::VideoBeginPlay(bool flag)
{
    m_btnPause->setVisible(flag);
    m_btnPlay->setVisible(!flag);
}

bool PlayControlBar::IsMute()
{
    // isHidden, not a negated isVisible: the answer stays right while the whole bar is hidden.
    return m_btnVolume->isHidden();
}

bool PlayControlBar::getBtnPalyHide()
{
    return m_btnPlay->isHidden();
}

void PlayControlBar::setProcessEnabledChange(bool enabled)
{
    m_videoProSlider->setEnabledPull(enabled);
}

// Puts back the bar's own flags whatever the argument. Where that changes them, Qt hides the
// window and it must be shown again.
void PlayControlBar::setDialogWindow(bool)
{
    setWindowFlags(kBarFlags);
}

void PlayControlBar::setBtnScreenEnable(bool flag)
{
    m_btnFullScreen->setEnabled(flag);
    m_btnNormalScreen->setEnabled(flag);
}

// Emits nothing; only a click reports through emitBtnVolume.
void PlayControlBar::setMute(bool bMute)
{
    m_btnVolume->setHidden(bMute);
    m_btnMute->setHidden(!bMute);
}

void PlayControlBar::setFullScreen(bool full)
{
    m_btnFullScreen->setHidden(full);
    m_btnNormalScreen->setHidden(!full);
}

// The track button's place depends on these two, so resetControlLocation has to follow.
void PlayControlBar::setScaleShow(bool full)
{
    m_btnScale->setVisible(full);
    m_btnWHSize->setVisible(full);
}

// The chosen button is checked and disabled, so that only the other one can be clicked.
// OnBtnChangeScale sets the same states for a click.
void PlayControlBar::setKeepVideoScale(bool bScale)
{
    m_btnScale->setChecked(bScale);
    m_btnScale->setEnabled(!bScale);
    m_btnWHSize->setChecked(!bScale);
    m_btnWHSize->setEnabled(bScale);
}

void PlayControlBar::setBtnEnable(bool bPreviousBtn, bool bNextBtn)
{
    m_btnPreVideo->setEnabled(bPreviousBtn);
    m_btnNextVideo->setEnabled(bNextBtn);
}

// The buttons swap before the signal goes out, so a directly connected slot that calls
// VideoBeginPlay(false) because playback did not start has the last word.
void PlayControlBar::OnBtnPalyOrPause()
{
    if (m_btnPause->isHidden()) {
        m_btnPause->show();
        m_btnPlay->hide();
        emit emitBtnPlay();
    } else {
        m_btnPause->hide();
        m_btnPlay->show();
        emit emitBtnPause();
    }
}

// Flips both buttons, which stay opposite as long as they were so before. The signal carries the
// new state: with sound on, a click hides the volume button and emits true for muted.
void PlayControlBar::OnBtnMute()
{
    m_btnMute->setHidden(!m_btnMute->isHidden());
    m_btnVolume->setHidden(!m_btnVolume->isHidden());
    emit emitBtnVolume(m_btnVolume->isHidden());
}

void PlayControlBar::OnListSet() {}

void PlayControlBar::OnBtnSnapSetting()
{
    if (m_snapshotMenu)
        m_snapshotMenu->popup(QCursor::pos());
}

void PlayControlBar::OnActOpenFolder() {}

void PlayControlBar::OnActSetting() {}

// Swaps the pair without a signal, and does nothing while setBtnScreenEnable has the full-screen
// button disabled.
void PlayControlBar::OnBtnFullScreen()
{
    if (!m_btnFullScreen->isEnabled())
        return;
    m_btnFullScreen->setHidden(!m_btnFullScreen->isHidden());
    m_btnNormalScreen->setHidden(!m_btnNormalScreen->isHidden());
}

void PlayControlBar::OnBtnChangeScale()
{
    // Needs to be reached through a button's signal: in a direct call sender() is null, which
    // would count as the other button.
    const bool scale = sender() == m_btnScale;
    m_btnScale->setChecked(scale);
    m_btnScale->setEnabled(!scale);
    m_btnWHSize->setChecked(!scale);
    m_btnWHSize->setEnabled(scale);
    emit emitKeepVideoScale(scale);
}
