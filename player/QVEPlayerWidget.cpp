#include "QVEPlayerWidget.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtEndian>

#include "AudioDataAttribute.h"
#include "PlayerLog.h"
#include "QAudioDataWidget.h"
#include "QMessageOpacityForm.h"
#include "QPlayerWidget.h"
#include "QVEPlayBtnWidget.h"
#include "QVedioEditSettingXml.h"
#include "VEditImage.h"
#include "ZQPlayerManager.h"

namespace {

constexpr int kMouseMs = 100;
constexpr int kBarHeight = 50;
// The editing player draws watermarks into three slots: text/image, effect, frame.
constexpr unsigned kWatermarkSlots = 3;

}  // namespace

QVEPlayerWidget::QVEPlayerWidget(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    m_editConfig.setDefaults();

    // Read once: an open preview does not follow later edits of the settings file.
    m_captureFormat = snapshotFormat(QVedioEditSettingXml::getCaptureImgSuffix());
    // As stored: a backslash is an ordinary file-name character here.
    m_captureFolder = QVedioEditSettingXml::getCaptrueImaSavePath();

    m_player = new ZQPlayerManager(nullptr);
    m_playBtnWidget = new QVEPlayBtnWidget(this);
    m_playBtnWidget->setVolume(50);
    m_playBtnWidget->hide();
    m_player->setSoundVolume(100);

    AudioDataAttribute attribute;  // the players' look is the default one
    m_audioDataWgt = new QAudioDataWidget(this, &attribute);
    m_audioDataWgt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_audioDataWgt->setAudioLogo(editImage(ResPath::VEditPlayer::bg_audio));
    m_audioDataWgt->setGeometry(2, 2, 390, 230);
    m_audioDataWgt->hide();

    ZQPlayerManager* player = m_player;
    QVEPlayBtnWidget* bar = m_playBtnWidget;
    connect(player, &ZQPlayerManager::emitPlayFinish, bar, &PlayControlBar::VideoFinished);
    connect(player, &ZQPlayerManager::emitPlayProgress, bar, &PlayControlBar::setProcessValue);
    connect(player, &ZQPlayerManager::emitPlayTime, bar, &PlayControlBar::setTimeLabel);
    connect(player, QOverload<bool>::of(&ZQPlayerManager::emitPlayState), bar, &PlayControlBar::VideoBeginPlay);
    connect(player, &ZQPlayerManager::emitIsHaveVideo, this, &QVEPlayerWidget::IsHaveVideo);
    connect(player, &ZQPlayerManager::emitAudioData, this, &QVEPlayerWidget::setAudioData);
    connect(player, &ZQPlayerManager::emitPlayerChange, this, &QVEPlayerWidget::InitPlayView);
    connect(bar, &PlayControlBar::emitBtnPlay, player, &ZQPlayerManager::onPlay);
    connect(bar, &PlayControlBar::emitBtnPause, player, &ZQPlayerManager::onPause);
    connect(bar, &PlayControlBar::emitBtnStop, player, &ZQPlayerManager::onStop);
    connect(bar, &PlayControlBar::sendProgressValue, player, &ZQPlayerManager::progressValueChange);
    connect(bar, &PlayControlBar::sendVolumeValue, this, &QVEPlayerWidget::SoundValueChange);
    connect(bar, &PlayControlBar::emitBtnVolume, this, &QVEPlayerWidget::OnBtnVolume);
    connect(bar, &PlayControlBar::emitBtnFullScreen, this, &QVEPlayerWidget::OnBtnFullScreen);
    connect(bar, &PlayControlBar::emitExitFullScreen, this, &QVEPlayerWidget::OnBtnExitFullScreen);
    connect(bar, &PlayControlBar::emitBtnSnapshoot, this, &QVEPlayerWidget::OnScreenshots);
    connect(bar, &PlayControlBar::emitKeepVideoScale, this, &QVEPlayerWidget::KeepVideoScale);
    connect(bar, &PlayControlBar::emitBtnTrack, this, &QVEPlayerWidget::OnTrack);
    connect(m_videoPlayWidget, &QMediaElementWindow::emitFullScreen, this, &QVEPlayerWidget::repondFullScreen);
    m_player->setMediaPreviewWindow(m_videoPlayWidget);

    m_mouseTimer = new QTimer(this);
    connect(m_mouseTimer, &QTimer::timeout, this, &QVEPlayerWidget::MouseMoveTimer);
    m_mouseTimer->start(kMouseMs);
}

QVEPlayerWidget::~QVEPlayerWidget()
{
    // The player goes first: its thread stops drawing into the video window.
    delete m_player;
    m_player = nullptr;
    delete m_playBtnWidget;
    m_playBtnWidget = nullptr;
    delete m_audioDataWgt;
    m_audioDataWgt = nullptr;
    delete m_mouseTimer;
    m_mouseTimer = nullptr;
    delete m_messageDlg;
    m_messageDlg = nullptr;
}

// ---- opening ----

bool QVEPlayerWidget::setVideoFile(QString path, VEEditConfig config, unsigned int width, unsigned int height,
                                   unsigned int option)
{
    m_mediaPath = path;
    m_editConfig = config;
    m_editConfig.m_outputWidth = int(width);
    m_editConfig.m_outputHeight = int(height);
    const bool opened = m_player->setPlayFile(path, m_editConfig, kWatermarkSlots, option);
    return afterOpen(opened, path);
}

bool QVEPlayerWidget::setVideoFile(void* stream, VEEditConfig config, unsigned int width, unsigned int height,
                                   unsigned int option)
{
    m_editConfig = config;
    m_editConfig.m_outputWidth = int(width);
    m_editConfig.m_outputHeight = int(height);
    const bool opened = m_player->setPlayFile(stream, m_editConfig, kWatermarkSlots, option);
    return afterOpen(opened, m_mediaPath);
}

bool QVEPlayerWidget::afterOpen(bool opened, const QString& name)
{
    if (!opened) {
        // Not the previous item's last picture under this item's title: a black window.
        m_audioDataWgt->hide();
        if (m_videoPlayWidget) {
            m_videoPlayWidget->resetOpenGl();
            m_videoPlayWidget->show();
            m_videoPlayWidget->updateRepaint();
        }
        update();
        m_playBtnWidget->VideoFinished();
        // Once the caller has put the item's name in the title: the message stands over
        // the black window of the item it names.
        QTimer::singleShot(0, this, [this, name] { QPlayerWidget::reportCannotPlay(window(), name); });
        return false;
    }
    // The edits first: the open left the player at the previous item's trim start, and
    // nothing may play from there.
    m_player->setEditConfig(m_editConfig);
    m_player->startPlay();
    return true;
}

void QVEPlayerWidget::PlayVideo()
{
    if (m_player)
        m_player->startPlay();
}

void QVEPlayerWidget::OnClose()
{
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
}

// ---- layout ----

void QVEPlayerWidget::ResizeVideoWindow()
{
    if (!m_videoPlayWidget)
        return;
    if (m_bFullScreen)
        m_videoPlayWidget->setGeometry(0, 0, width(), height());
    else
        m_videoPlayWidget->setGeometry(2, 2, width() - 4, height() - 4);
    if (m_player)
        m_player->resizeVideoWindow();
}

void QVEPlayerWidget::reseizeBtnLocation()
{
    // The bar is a window of its own: screen coordinates.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const int W = width(), H = height();
    if (m_bFullScreen)
        m_playBtnWidget->setGeometry(g.x() + 2, g.y() + H - 52, W - 4, kBarHeight);
    else
        m_playBtnWidget->setGeometry(g.x() + 13, g.y() + H - 60, W - 26, kBarHeight);
}

void QVEPlayerWidget::centreLevelDisplay()
{
    m_audioDataWgt->move((width() - m_audioDataWgt->width()) / 2,
                         (height() - m_audioDataWgt->height() - kBarHeight) / 2);
}

void QVEPlayerWidget::refreshWgtLocat()
{
    centreLevelDisplay();
}

void QVEPlayerWidget::showAudioDataDlg(bool show)
{
    m_audioDataWgt->setVisible(show);
    if (m_videoPlayWidget)
        m_videoPlayWidget->setVisible(!show);
}

bool QVEPlayerWidget::inBarBand(QPoint p, QSize size)
{
    const int W = size.width(), H = size.height();
    return H - 100 < p.y() && p.y() < H && 3 <= p.x() && p.x() < W - 2;
}

// ---- media kind and levels ----

void QVEPlayerWidget::IsHaveVideo(bool bHave)
{
    m_audioDataWgt->setHidden(bHave);
    if (m_videoPlayWidget)
        m_videoPlayWidget->setVisible(bHave);
    update();
}

void QVEPlayerWidget::setAudioData(unsigned char* data, int sps)
{
    int length = 0;
    if (data)
        length = 44 + int(qFromLittleEndian<quint32>(data + 40));
    m_audioDataWgt->setAudioData(data, length, sps);
}

// ---- volume ----

void QVEPlayerWidget::SoundValueChange(double value)
{
    m_volume = float(200 * value);
    m_playBtnWidget->setMute(value <= 0);
    m_player->setSoundVolume(int(m_volume));
}

void QVEPlayerWidget::OnBtnVolume(bool muted)
{
    if (muted) {
        // The level to come back to.
        if (m_volume == 0)
            m_volume = 100;
        m_playBtnWidget->setVolume(0);
        m_player->setSoundVolume(0);
    } else {
        if (m_volume == 0)
            m_volume = 200;
        m_playBtnWidget->setVolume(m_volume * 100 / 200);
        m_player->setSoundVolume(int(m_volume));
    }
}

// ---- full screen ----

void QVEPlayerWidget::OnBtnFullScreen()
{
    emit emitFullScreen();
}

void QVEPlayerWidget::OnBtnExitFullScreen()
{
    emit emitFullScreen();
}

void QVEPlayerWidget::repondFullScreen()
{
    auto* w = qobject_cast<QWidget*>(sender());
    if (w && w->isHidden())
        return;
    emit emitFullScreen();
}

void QVEPlayerWidget::setFullScreen(bool bFull)
{
    m_bFullScreen = bFull;
    m_playBtnWidget->setFullScreen(bFull);
    m_playBtnWidget->setKeepVideoScale(bFull ? m_bKeepScaleFull : false);
    m_playBtnWidget->setDialogWindow(bFull);
    if (bFull)
        m_playBtnWidget->hide();
    else
        m_playBtnWidget->show();
    centreLevelDisplay();
    ResizeVideoWindow();
    reseizeBtnLocation();
}

void QVEPlayerWidget::KeepVideoScale(bool bScale)
{
    m_bKeepScaleFull = bScale;
}

// ---- bar visibility ----

void QVEPlayerWidget::ShowPlayBtn(bool flag)
{
    if (flag) {
        m_playBtnWidget->show();
        reseizeBtnLocation();
    } else {
        m_playBtnWidget->hide();
    }
}

void QVEPlayerWidget::startShowPlayWgt()
{
    m_playBtnWidget->hide();
}

bool QVEPlayerWidget::isShowPlayWgt()
{
    return !m_playBtnWidget->isHidden();
}

void QVEPlayerWidget::MouseMoveTimer()
{
    if (parentWidget() && parentWidget()->isHidden())
        return;
    const QPoint p = QCursor::pos() - mapToGlobal(QPoint(0, 0));
    if (!inBarBand(p, size()))
        m_playBtnWidget->hide();
}

void QVEPlayerWidget::DestroyAnimtion()
{
}

void QVEPlayerWidget::OnTrack()
{
}

// ---- snapshots ----

QString QVEPlayerWidget::snapshotFormat(const QString& stored)
{
    const QByteArray wanted = stored.toLower().toUtf8();
    // The name becomes the file's extension: only a plain format name will do.
    if (!wanted.isEmpty() && QImageWriter::supportedImageFormats().contains(wanted))
        return stored;
    return QStringLiteral("JPG");
}

QString QVEPlayerWidget::snapshotPath(const QString& folder, const QString& format, const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString ext = format.toLower();
    QString path = QStringLiteral("%1/%2").arg(folder, QStringLiteral("ScreenCapture_%1.%2").arg(stamp, ext));
    // The stamp makes a clash rare, not impossible (clock set back, a copied file): never
    // overwrite the user's picture.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2").arg(folder, QStringLiteral("ScreenCapture_%1(%2).%3").arg(stamp).arg(n).arg(ext));
    return path;
}

void QVEPlayerWidget::OnScreenshots()
{
    if (!QFileInfo(m_captureFolder).isDir()) {
        showOpacityMsgDlg(QStringLiteral("\"%1\"").arg(m_captureFolder) + tr("is not exists"));
        return;
    }
    const QString path = snapshotPath(m_captureFolder, m_captureFormat, QDateTime::currentDateTime());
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

// ---- events ----

void QVEPlayerWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    emit emitFullScreen();
}

void QVEPlayerWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->localPos().toPoint();
    if (inBarBand(p, size())) {
        m_playBtnWidget->show();
        reseizeBtnLocation();
    } else {
        m_playBtnWidget->hide();
    }
    QWidget::mouseMoveEvent(e);
}

void QVEPlayerWidget::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
    setCursor(Qt::ArrowCursor);
}

void QVEPlayerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 255));
    if (!m_audioDataWgt->isHidden()) {
        if (m_videoPlayWidget && !m_videoPlayWidget->isHidden())
            m_videoPlayWidget->hide();
        return;
    }
    static QImage logo;
    if (logo.isNull()) {
        logo.load(editImage(ResPath::VEditPlayer::bg_video));
        logo.setDevicePixelRatio(2);
    }
    if (!logo.isNull())
        painter.drawImage(QPoint((width() - logo.width() / 2) / 2, (height() - logo.height() / 2) / 2), logo);
    if (m_videoPlayWidget && m_videoPlayWidget->isHidden())
        m_videoPlayWidget->show();
}

void QVEPlayerWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    centreLevelDisplay();
    reseizeBtnLocation();
}

void QVEPlayerWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    centreLevelDisplay();
    ResizeVideoWindow();
    reseizeBtnLocation();
    m_mouseTimer->start(kMouseMs);
}

void QVEPlayerWidget::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_mouseTimer->stop();
}
