#include "PlayBtnWidget.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "ResourcePaths.h"

namespace {

QString res(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

constexpr Qt::WindowFlags kBarFlags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

}  // namespace

PlayBtnWidget::PlayBtnWidget(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    setBackgrounColor(QColor(255, 0, 0));
    setMoveTopHeight(0);
    setBackgroundImage(res(ResPath::PlayerImage::bg_play), false);
    setWindowFlags(kBarFlags);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_TranslucentBackground);
    setStretchPolicy(QBaseDrawWidget::NoStretch);

    m_timeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_timeLabel->adjustSize();
    m_timeLabel->resize(110, 12);
    QInitCtrlStyle::InitFont(m_timeLabel, 11);
    QPalette pal = m_timeLabel->palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(105, 104, 119));
    m_timeLabel->setPalette(pal);

    struct Sprite {
        QZQBaseButton* button;
        const char* image;
        const char* tip;
        bool visible;
    };
    const Sprite sprites[] = {
        {m_btnPlay, ResPath::PlayerImage::btn_play, "Play", true},
        {m_btnPause, ResPath::PlayerImage::btn_Pause, "Pause", false},
        {m_btnBack, ResPath::PlayerImage::btn_back, "Previous frame", true},
        {m_btnFast, ResPath::PlayerImage::btn_fast, "Next frame", true},
        {m_btnPreVideo, ResPath::PlayerImage::btn_previous, "Previous file", true},
        {m_btnNextVideo, ResPath::PlayerImage::btn_next, "Next file", true},
        {m_btnSnapshoot, ResPath::PlayerImage::btn_snapshoot, "Snapshot", true},
        {m_btnSnapshotMenu, ResPath::PlayerImage::btn_snapshot_menu, nullptr, false},
        {m_btnVolume, ResPath::PlayerImage::btn_volume_on, "Volume on", true},
        {m_btnMute, ResPath::PlayerImage::btn_volume_off, "Volume off", false},
        {m_btnFullScreen, ResPath::PlayerImage::btn_Full_Screen, "Full screen", true},
        {m_btnNormalScreen, ResPath::PlayerImage::btn_back_Screen, "Restore", false},
        {m_btnScale, ResPath::PlayerImage::btn_size_scale, nullptr, false},
        {m_btnWHSize, ResPath::PlayerImage::btn_size_wh, nullptr, false},
        {m_btnTrack, ResPath::PlayerImage::btn_track, nullptr, true},
    };
    for (const Sprite& s : sprites) {
        s.button->setText(QString());
        s.button->setButtonImage(res(s.image), true);
        s.button->setVisible(s.visible);
        if (s.tip)
            s.button->setToolTip(QObject::tr(s.tip));
    }

    m_volumeSlider->setBottomImage(res(ResPath::PlayerImage::volume_bottom));
    m_volumeSlider->setTopImage(res(ResPath::PlayerImage::volume_top));
    m_volumeSlider->resize(70, 10);
    m_videoProSlider->setBottomImage(res(ResPath::PlayerImage::slider_play_bottom));
    m_videoProSlider->setTopImage(res(ResPath::PlayerImage::slider_play_top));
    m_videoProSlider->setCircle(true);
    m_videoProSlider->setCircleLenght(1);
    for (QZQBaseSlider* slider : {m_volumeSlider, m_videoProSlider}) {
        slider->setRange(0, 100);
        slider->setFormat(QString());
        slider->setValue(0.0);
    }

    m_snapshotMenu = new QMenu(this);
    m_actOpenFolder = new QAction(QStringLiteral("Open Floder"), this);
    m_actSetting = new QAction(QStringLiteral("Settings"), this);
    m_snapshotMenu->addAction(m_actOpenFolder);
    m_snapshotMenu->addAction(m_actSetting);

    connect(m_btnBack, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnBack);
    connect(m_btnFast, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnFast);
    connect(m_btnFullScreen, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnFullScreen);
    connect(m_btnNormalScreen, &QPushButton::clicked, this, &PlayBtnWidget::emitExitFullScreen);
    connect(m_btnNextVideo, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnNextVideo);
    connect(m_btnPreVideo, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnPreVideo);
    connect(m_btnSnapshotMenu, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnSnapSetting);
    connect(m_btnSnapshoot, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnSnapshoot);
    connect(m_btnTrack, &QPushButton::clicked, this, &PlayBtnWidget::emitBtnTrack);
    connect(m_btnPlay, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnPalyOrPause);
    connect(m_btnPause, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnPalyOrPause);
    connect(m_btnVolume, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnMute);
    connect(m_btnMute, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnMute);
    connect(m_btnScale, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnChangeScale);
    connect(m_btnWHSize, &QPushButton::clicked, this, &PlayBtnWidget::OnBtnChangeScale);
    connect(m_videoProSlider, &QZQBaseSlider::sendProgressValue, this, &PlayBtnWidget::sendProgressValue);
    connect(m_volumeSlider, &QZQBaseSlider::sendProgressValue, this, &PlayBtnWidget::sendVolumeValue);
    connect(m_actOpenFolder, &QAction::triggered, this, &PlayBtnWidget::OnActOpenFolder);
    connect(m_actSetting, &QAction::triggered, this, &PlayBtnWidget::OnActSetting);
}

PlayBtnWidget::~PlayBtnWidget()
{
    delete m_snapshotMenu;
    m_snapshotMenu = nullptr;
    delete m_actSetting;
    m_actSetting = nullptr;
    delete m_actOpenFolder;
    m_actOpenFolder = nullptr;
}

void PlayBtnWidget::SetSnapShootMenuBtnHidden(bool hidden)
{
    m_btnSnapshotMenu->setHidden(hidden);
}

void PlayBtnWidget::paintEvent(QPaintEvent* e)
{
    QZQDialog::paintEvent(e);
}

void PlayBtnWidget::resetControlLocation()
{
    // Nothing is clamped: on a narrow bar the controls overlap or leave it.
    const int W = width();
    auto centre = [](QWidget* w, int x) { w->move(x, centredY(w->height())); };
    auto right = [](QWidget* w) { return w->x() + w->width(); };
    centre(m_timeLabel, 10);
    centre(m_btnPlay, (W - m_btnPlay->width()) / 2);
    centre(m_btnPause, (W - m_btnPause->width()) / 2);
    centre(m_btnBack, m_btnPlay->x() - 20 - m_btnBack->width());
    centre(m_btnFast, right(m_btnPlay) + 19);
    centre(m_btnPreVideo, m_btnBack->x() - 20 - m_btnPreVideo->width());
    centre(m_btnNextVideo, right(m_btnFast) + 19);
    centre(m_btnSnapshoot, m_btnPreVideo->x() - 20 - m_btnSnapshoot->width());
    centre(m_btnSnapshotMenu, right(m_btnSnapshoot));
    centre(m_btnVolume, right(m_btnNextVideo) + 19);
    centre(m_btnMute, right(m_btnNextVideo) + 19);
    centre(m_volumeSlider, right(m_btnVolume) + 4);
    centre(m_btnFullScreen, W - 10 - m_btnFullScreen->width());
    m_btnNormalScreen->move(W - 10 - m_btnNormalScreen->width(), m_btnFullScreen->y());
    centre(m_btnScale, m_btnFullScreen->x() - 10 - m_btnScale->width());
    centre(m_btnWHSize, m_btnScale->x() - m_btnScale->width());
    m_videoProSlider->setGeometry(10, m_btnPlay->y() + m_btnPlay->height() + 4, W - 20, 12);
    QWidget* anchor = m_btnWHSize->isHidden() ? static_cast<QWidget*>(m_btnFullScreen) : m_btnWHSize;
    centre(m_btnTrack, anchor->x() - 10 - m_btnTrack->width());
}

void PlayBtnWidget::setVolume(double value)
{
    m_volumeSlider->setValue(value);
}

void PlayBtnWidget::setProcessValue(double value)
{
    m_videoProSlider->setValue(value * 100);
}

void PlayBtnWidget::setTimeLabel(QString time)
{
    m_timeLabel->setText(time);
}

void PlayBtnWidget::setHiddenAbout(bool hidden)
{
    for (QWidget* w : {static_cast<QWidget*>(m_videoProSlider), static_cast<QWidget*>(m_timeLabel),
                       static_cast<QWidget*>(m_btnFast), static_cast<QWidget*>(m_btnBack)})
        w->setHidden(hidden);
    m_videoProSlider->setValue(0.0);
    m_timeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_btnPlay->setHidden(!hidden);
    m_btnPause->setHidden(hidden);
}

void PlayBtnWidget::VideoFinished()
{
    m_btnPause->hide();
    m_btnPlay->show();
}

void PlayBtnWidget::VideoBeginPlay(bool flag)
{
    m_btnPause->setVisible(flag);
    m_btnPlay->setVisible(!flag);
}

bool PlayBtnWidget::IsMute()
{
    return m_btnVolume->isHidden();
}

bool PlayBtnWidget::getBtnPalyHide()
{
    return m_btnPlay->isHidden();
}

void PlayBtnWidget::setProcessEnabledChange(bool enabled)
{
    m_videoProSlider->setEnabledPull(enabled);
}

void PlayBtnWidget::setDialogWindow(bool)
{
    setWindowFlags(kBarFlags);
}

void PlayBtnWidget::setBtnScreenEnable(bool flag)
{
    m_btnFullScreen->setEnabled(flag);
    m_btnNormalScreen->setEnabled(flag);
}

void PlayBtnWidget::setMute(bool bMute)
{
    m_btnVolume->setHidden(bMute);
    m_btnMute->setHidden(!bMute);
}

void PlayBtnWidget::setFullScreen(bool full)
{
    m_btnFullScreen->setHidden(full);
    m_btnNormalScreen->setHidden(!full);
}

void PlayBtnWidget::setScaleShow(bool full)
{
    m_btnScale->setVisible(full);
    m_btnWHSize->setVisible(full);
}

void PlayBtnWidget::setKeepVideoScale(bool bScale)
{
    m_btnScale->setChecked(bScale);
    m_btnScale->setEnabled(!bScale);
    m_btnWHSize->setChecked(!bScale);
    m_btnWHSize->setEnabled(bScale);
}

void PlayBtnWidget::setBtnEnable(bool bPreviousBtn, bool bNextBtn)
{
    m_btnPreVideo->setEnabled(bPreviousBtn);
    m_btnNextVideo->setEnabled(bNextBtn);
}

void PlayBtnWidget::OnBtnPalyOrPause()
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

void PlayBtnWidget::OnBtnMute()
{
    m_btnMute->setHidden(!m_btnMute->isHidden());
    m_btnVolume->setHidden(!m_btnVolume->isHidden());
    emit emitBtnVolume(m_btnVolume->isHidden());
}

void PlayBtnWidget::OnListSet()
{
}

void PlayBtnWidget::OnBtnSnapSetting()
{
    m_snapshotMenu->popup(QCursor::pos());
}

void PlayBtnWidget::OnActOpenFolder()
{
}

void PlayBtnWidget::OnActSetting()
{
}

void PlayBtnWidget::OnBtnFullScreen()
{
    if (!m_btnFullScreen->isEnabled())
        return;
    m_btnFullScreen->setHidden(!m_btnFullScreen->isHidden());
    m_btnNormalScreen->setHidden(!m_btnNormalScreen->isHidden());
}

void PlayBtnWidget::OnBtnChangeScale()
{
    const bool scale = sender() == m_btnScale;
    m_btnScale->setChecked(scale);
    m_btnScale->setEnabled(!scale);
    m_btnWHSize->setChecked(!scale);
    m_btnWHSize->setEnabled(scale);
    emit emitKeepVideoScale(scale);
}
