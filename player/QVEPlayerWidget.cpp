#include "QVEPlayerWidget.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <QTimer>

#include "PlayerLog.h"
#include "QAudioDataWidget.h"
#include "QMessageOpacityForm.h"
#include "QPlayerWidget.h"
#include "QVEPlayBtnWidget.h"
#include "QVedioEditSettingXml.h"
#include "VEditImage.h"
#include "ZQPlayerManager.h"

namespace
{

// The editing player draws watermarks into three slots: text/image, effect, frame.
constexpr unsigned kWatermarkSlots = 3;

} // namespace

QVEPlayerWidget::QVEPlayerWidget(QWidget* parent) : PlayerArea(parent)
{
    setupUi(this);
    m_editConfig.setDefaults();

    // Read once: an open preview does not follow later edits of the settings file.
    m_captureFormat = snapshotFormat(QVedioEditSettingXml::getCaptureImgSuffix());
    // As stored: a backslash is an ordinary file-name character here.
    m_captureFolder = QVedioEditSettingXml::getCaptrueImaSavePath();

    m_player = new ZQPlayerManager(nullptr);
    auto* bar = new QVEPlayBtnWidget(this);
    PlayerAreaSetup setup;
    setup.audioLogo = editImage(ResPath::VEditPlayer::bg_audio);
    setup.videoLogo = editImage(ResPath::VEditPlayer::bg_video);
    setup.barFollowsResize = true;
    setup.idleWhileOwnerHidden = true;
    initArea(setup, bar);

    ZQPlayerManager* player = m_player;
    connect(player, &ZQPlayerManager::emitPlayFinish, bar, &PlayControlBar::VideoFinished);
    connect(player, &ZQPlayerManager::emitPlayProgress, bar, &PlayControlBar::setProcessValue);
    connect(player, &ZQPlayerManager::emitPlayTime, bar, &PlayControlBar::setTimeLabel);
    connect(player, QOverload<bool>::of(&ZQPlayerManager::emitPlayState), bar,
            &PlayControlBar::VideoBeginPlay);
    connect(player, &ZQPlayerManager::emitIsHaveVideo, this, &QVEPlayerWidget::IsHaveVideo);
    connect(player, &ZQPlayerManager::emitAudioData, this, &QVEPlayerWidget::setAudioData);
    connect(player, &ZQPlayerManager::emitPlayerChange, this, &QVEPlayerWidget::InitPlayView);
    connect(bar, &PlayControlBar::emitBtnPlay, player, &ZQPlayerManager::onPlay);
    connect(bar, &PlayControlBar::emitBtnPause, player, &ZQPlayerManager::onPause);
    connect(bar, &PlayControlBar::emitBtnStop, player, &ZQPlayerManager::onStop);
    connect(bar, &PlayControlBar::sendProgressValue, player, &ZQPlayerManager::progressValueChange);
    connect(bar, &PlayControlBar::emitBtnSnapshoot, this, &QVEPlayerWidget::OnScreenshots);
    connect(bar, &PlayControlBar::emitBtnTrack, this, &QVEPlayerWidget::OnTrack);
    connect(m_videoPlayWidget, &QMediaElementWindow::emitFullScreen, this,
            &QVEPlayerWidget::repondFullScreen);
    m_player->setMediaPreviewWindow(m_videoPlayWidget);
}

QVEPlayerWidget::~QVEPlayerWidget()
{
    // The player goes first: its thread stops drawing into the video window.
    delete m_player;
    m_player = nullptr;
    destroyParts();
    delete m_messageDlg;
    m_messageDlg = nullptr;
}

// ---- opening ----

bool QVEPlayerWidget::setVideoFile(QString path, VEEditConfig config, unsigned int width,
                                   unsigned int height, unsigned int option)
{
    m_mediaPath = path;
    m_editConfig = config;
    m_editConfig.m_outputWidth = int(width);
    m_editConfig.m_outputHeight = int(height);
    const bool opened = m_player->setPlayFile(path, m_editConfig, kWatermarkSlots, option);
    return afterOpen(opened, path);
}

bool QVEPlayerWidget::setVideoFile(void* stream, VEEditConfig config, unsigned int width,
                                   unsigned int height, unsigned int option)
{
    m_editConfig = config;
    m_editConfig.m_outputWidth = int(width);
    m_editConfig.m_outputHeight = int(height);
    const bool opened = m_player->setPlayFile(stream, m_editConfig, kWatermarkSlots, option);
    return afterOpen(opened, m_mediaPath);
}

void QVEPlayerWidget::stopWaitingToPlay()
{
    m_playWhenShown = m_playWhenPainted = false;
    QObject::disconnect(m_playOnPaint);
}

// Plays at the current video window's first frame swap (a window made since follows).
void QVEPlayerWidget::playOnFirstPaint()
{
    QObject::disconnect(m_playOnPaint);
    m_playWhenPainted = true;
    m_playOnPaint =
        connect(m_videoPlayWidget->m_videoElement, &QOpenGLWidget::frameSwapped, this, [this] {
            stopWaitingToPlay();
            if (m_player)
                m_player->startPlay();
        });
}

bool QVEPlayerWidget::afterOpen(bool opened, const QString& name)
{
    stopWaitingToPlay();
    if (!opened) {
        // Not the previous item's last picture under this item's title: a black window.
        m_audioDataWgt->hide();
        if (m_videoPlayWidget) {
            m_videoPlayWidget->resetOpenGl();
            m_videoPlayWidget->show();
            m_videoPlayWidget->updateRepaint();
        }
        update();
        bar()->VideoFinished();
        // Once the caller has put the item's name in the title: the message stands over
        // the black window of the item it names.
        QTimer::singleShot(0, this,
                           [this, name] { QPlayerWidget::reportCannotPlay(window(), name); });
        return false;
    }
    // The edits first: the open left the player at the previous item's trim start, and
    // nothing may play from there.
    m_player->setEditConfig(m_editConfig);
    m_playWhenShown = !isVisible();
    if (!m_playWhenShown)
        m_player->startPlay();
    return true;
}

void QVEPlayerWidget::showEvent(QShowEvent* e)
{
    PlayerArea::showEvent(e);
    if (!m_playWhenShown || !m_player)
        return;
    m_playWhenShown = false;
    // Sound alone (the video window hidden) has nothing to paint first.
    if (!m_videoPlayWidget || m_videoPlayWidget->isHidden()) {
        m_player->startPlay();
        return;
    }
    playOnFirstPaint();
}

void QVEPlayerWidget::PlayVideo()
{
    stopWaitingToPlay();
    if (m_player)
        m_player->startPlay();
}

void QVEPlayerWidget::OnClose()
{
    stopWaitingToPlay();
    if (m_player)
        m_player->closePlay();
}

void QVEPlayerWidget::InitPlayView()
{
    QMediaElementWindow* old = m_videoPlayWidget;
    QRect geometry(0, 0, width(), height());
    if (old) {
        if (!m_bFullScreen)
            old->setGeometry(2, 2, width() - 4, height() - 4);
        geometry = old->geometry();
    } else if (!m_bFullScreen) {
        geometry = QRect(2, 2, width() - 4, height() - 4);
    }
    auto* w = new QMediaElementWindow(this);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->m_videoElement->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setWindowFlags(Qt::FramelessWindowHint);
    w->hide();
    w->setGeometry(geometry);
    connect(w, &QMediaElementWindow::emitFullScreen, this, &QVEPlayerWidget::repondFullScreen);
    connect(w, &QMediaElementWindow::emitShowBtn, this, &QVEPlayerWidget::ShowPlayBtn);
    if (m_player) {
        // Returns once the player's thread no longer draws into the old window.
        m_player->setMediaPreviewWindow(w);
        w->show();
        m_player->resizeVideoWindow();
    }
    m_videoPlayWidget = w;
    delete old;
    if (m_playWhenPainted)
        playOnFirstPaint();
}

QVEPlayBtnWidget* QVEPlayerWidget::getPlayBtnWidget() const
{
    return static_cast<QVEPlayBtnWidget*>(bar());
}

// ---- the player behind the area ----

QWidget* QVEPlayerWidget::videoArea() const
{
    return m_videoPlayWidget;
}

void QVEPlayerWidget::applyVolume(int level)
{
    // The output level, not the playback volume each item's edits set: the listener's level
    // and mute stay as set from item to item, and the item's volume still applies.
    m_player->setAudioRendererVolume(level);
}

void QVEPlayerWidget::fitPicture(bool)
{
    if (m_player)
        m_player->resizeVideoWindow();
}

void QVEPlayerWidget::showAudioDataDlg(bool show)
{
    m_audioDataWgt->setVisible(show);
    if (m_videoPlayWidget)
        m_videoPlayWidget->setVisible(!show);
}

// ---- media kind and levels ----

void QVEPlayerWidget::IsHaveVideo(bool bHave)
{
    m_audioDataWgt->setHidden(bHave);
    if (m_videoPlayWidget)
        m_videoPlayWidget->setVisible(bHave);
    update();
}

// ---- bar ----

void QVEPlayerWidget::DestroyAnimtion() {}

void QVEPlayerWidget::OnTrack() {}

// ---- snapshots ----

QString QVEPlayerWidget::snapshotFormat(const QString& stored)
{
    const QByteArray wanted = stored.toLower().toUtf8();
    // The name becomes the file's extension: only a plain format name will do.
    if (!wanted.isEmpty() && QImageWriter::supportedImageFormats().contains(wanted))
        return stored;
    return QStringLiteral("JPG");
}

QString QVEPlayerWidget::snapshotPath(const QString& folder, const QString& format,
                                      const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString ext = format.toLower();
    QString path =
        QStringLiteral("%1/%2").arg(folder, QStringLiteral("ScreenCapture_%1.%2").arg(stamp, ext));
    // The stamp makes a clash rare, not impossible (clock set back, a copied file): never
    // overwrite the user's picture.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2").arg(
            folder, QStringLiteral("ScreenCapture_%1(%2).%3").arg(stamp).arg(n).arg(ext));
    return path;
}

void QVEPlayerWidget::OnScreenshots()
{
    if (!QFileInfo(m_captureFolder).isDir()) {
        showOpacityMsgDlg(QStringLiteral("\"%1\"").arg(m_captureFolder) + tr("is not exists"));
        return;
    }
    const QString path =
        snapshotPath(m_captureFolder, m_captureFormat, QDateTime::currentDateTime());
    if (!m_player)
        return;
    const bool saved = m_player->captureImage(path, m_captureFormat);
    qCInfo(lcPlayer) << "snapshot" << path << saved;
    showOpacityMsgDlg(saved ? tr("Snapshot successfully!") : tr("Snapshot failed!"));
}

void QVEPlayerWidget::showOpacityMsgDlg(QString text)
{
    if (!m_messageDlg)
        m_messageDlg = new QMessageOpacityForm(this);
    m_messageDlg->setBackgroundImage(editImage(ResPath::VEdit::bg_3), false);
    m_messageDlg->setMessageText(text);
    m_messageDlg->startOpacity();
    m_messageDlg->setShowlink(0, 0, false);
    m_messageDlg->setCheckShow(false);
    const int desktopWidth = QGuiApplication::primaryScreen()->virtualSize().width();
    m_messageDlg->move(desktopWidth - m_messageDlg->width() - 30, 10);
    m_messageDlg->show();
}
