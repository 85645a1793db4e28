/*
 * Decides when the floating bar is up, sizes the video window and keeps the listener's level.
 * Mouse moves in the bottom band bring the bar up, and a timer takes it down again. Signals from
 * the bar become levels and scale choices, which reach the engine through the subclass's
 * applyVolume and fitPicture. Full screen is only requested here, by emitFullScreen; the receiver
 * answers with setFullScreen. initArea has to run before the area is shown, since the event
 * handlers use the parts it sets up.
 */
#include "PlayerArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtEndian>

#include "AudioDataAttribute.h"
#include "NativeWindow.h"
#include "PlayControlBar.h"
#include "QAudioDataWidget.h"
#include "QPlayNameWgt.h"

namespace
{

constexpr int kMouseMs = 100;
constexpr int kBarHeight = 50;

} // namespace

PlayerArea::PlayerArea(QWidget* parent) : QWidget(parent) {}

PlayerArea::~PlayerArea()
{
    // If the subclass has already run this, the pointers are null and a second pass deletes
    // nothing.
    destroyParts();
}

void PlayerArea::initArea(const PlayerAreaSetup& setup, PlayControlBar* bar, QPlayNameWgt* strip)
{
    m_setup = setup;
    setWindowFlags(Qt::FramelessWindowHint);
    // Without tracking, move events come only with a button held, and hovering would not bring up
    // the bar.
    setMouseTracking(true);

    AudioDataAttribute attribute; // the players' look is the default one
    m_audioDataWgt = new QAudioDataWidget(this, &attribute);
    m_audioDataWgt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_audioDataWgt->setAudioLogo(setup.audioLogo);
    m_audioDataWgt->setGeometry(2, 2, 390, 230);
    m_audioDataWgt->hide();

    m_strip = strip;
    if (m_strip)
        m_strip->hide();
    m_bar = bar;
    m_volume = 100.0f;
    m_bar->setVolume(50);
    m_bar->hide();
    applyVolume(100);

    connect(bar, &PlayControlBar::sendVolumeValue, this, &PlayerArea::SoundValueChange);
    connect(bar, &PlayControlBar::emitBtnVolume, this, &PlayerArea::OnBtnVolume);
    connect(bar, &PlayControlBar::emitBtnFullScreen, this, &PlayerArea::OnBtnFullScreen);
    connect(bar, &PlayControlBar::emitExitFullScreen, this, &PlayerArea::OnBtnExitFullScreen);
    connect(bar, &PlayControlBar::emitKeepVideoScale, this, &PlayerArea::KeepVideoScale);

    m_mouseTimer = new QTimer(this);
    connect(m_mouseTimer, &QTimer::timeout, this, &PlayerArea::MouseMoveTimer);
    m_mouseTimer->start(kMouseMs);
}

void PlayerArea::destroyParts()
{
    delete m_strip;
    m_strip = nullptr;
    delete m_bar;
    m_bar = nullptr;
    delete m_audioDataWgt;
    m_audioDataWgt = nullptr;
    delete m_mouseTimer;
    m_mouseTimer = nullptr;
}

// ---- layout ----

void PlayerArea::ResizeVideoWindow()
{
    QWidget* video = videoArea();
    if (!video)
        return;
    if (m_bFullScreen)
        video->setGeometry(0, 0, width(), height());
    else
        video->setGeometry(2, 2, width() - 4, height() - 4);
    // Windowed, the picture keeps its shape whatever the user chose; the stored choice counts only
    // in full screen.
    fitPicture(m_bFullScreen ? m_bKeepScaleFull : true);
}

void PlayerArea::reseizeBtnLocation()
{
    // Bar and strip are windows of their own: screen coordinates.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const int W = width(), H = height();
    if (m_strip)
        m_strip->setGeometry(g.x() + 2, g.y(), W - 4, 20);
    // In full screen the bar ends 2 pixels above the area's bottom edge, otherwise 10: with H =
    // 400 it spans 348 to 398, or 340 to 390. Both lie within the rows of inBarBand, so a pointer
    // resting on the bar does not make the timer hide it.
    if (m_bFullScreen)
        m_bar->setGeometry(g.x() + 2, g.y() + H - 52, W - 4, kBarHeight);
    else
        m_bar->setGeometry(g.x() + 13, g.y() + H - 60, W - 26, kBarHeight);
}

void PlayerArea::centreLevelDisplay()
{
    m_audioDataWgt->move((width() - m_audioDataWgt->width()) / 2,
                         (height() - m_audioDataWgt->height() - kBarHeight) / 2);
}

void PlayerArea::refreshWgtLocat()
{
    centreLevelDisplay();
}

bool PlayerArea::inBarBand(QPoint p, QSize size)
{
    const int W = size.width(), H = size.height();
    // For 600 by 400 the band is x 3 to 597 and y 301 to 399, both ends included.
    return H - 100 < p.y() && p.y() < H && 3 <= p.x() && p.x() < W - 2;
}

// ---- levels ----

void PlayerArea::setAudioData(unsigned char* data, int sps)
{
    int length = 0;
    // The buffer states its own size: the little-endian 32-bit count at offset 40 is added to 44,
    // so a count of 1000 gives 1044. Non-null data needs at least 44 readable bytes; null goes on
    // with length 0.
    if (data)
        length = 44 + int(qFromLittleEndian<quint32>(data + 40));
    m_audioDataWgt->setAudioData(data, length, sps);
}

// ---- volume ----

void PlayerArea::SoundValueChange(double value)
{
    m_volume = float(200 * value);
    m_bar->setMute(value <= 0);
    applyVolume(int(m_volume));
}

void PlayerArea::OnBtnVolume(bool muted)
{
    if (muted) {
        // The level to come back to.
        if (m_volume == 0)
            m_volume = 100;
        m_bar->setVolume(0);
        applyVolume(0);
    } else {
        // After the slider was pulled to 0 there is no level to return to, so sound comes back at
        // 200, which the bar gets as 100. A stored 120 comes back as 120, on the bar 60.
        if (m_volume == 0)
            m_volume = 200;
        m_bar->setVolume(m_volume * 100 / 200);
        applyVolume(int(m_volume));
    }
}

// ---- full screen ----

void PlayerArea::OnBtnFullScreen()
{
    emit emitFullScreen();
}

void PlayerArea::OnBtnExitFullScreen()
{
    emit emitFullScreen();
}

void PlayerArea::repondFullScreen()
{
    auto* w = qobject_cast<QWidget*>(sender());
    // A hidden sender is ignored; a direct call has no sender and goes through.
    if (w && w->isHidden())
        return;
    emit emitFullScreen();
}

void PlayerArea::setFullScreen(bool bFull)
{
    // Set first, because ResizeVideoWindow and reseizeBtnLocation below read it.
    m_bFullScreen = bFull;
    m_bar->setFullScreen(bFull);
    if (m_setup.scaleButton)
        m_bar->setScaleShow(bFull);
    m_bar->setKeepVideoScale(bFull ? m_bKeepScaleFull : false);
    m_bar->setDialogWindow(bFull);
    if (m_strip) {
        m_strip->setDialogWindow(bFull);
        m_strip->hide();
    }
    if (bFull)
        m_bar->hide();
    else
        m_bar->show();
    centreLevelDisplay();
    ResizeVideoWindow();
    reseizeBtnLocation();
}

void PlayerArea::KeepVideoScale(bool bScale)
{
    // Only stored: this base version does not refit, so the choice reaches the engine at the next
    // ResizeVideoWindow in full screen.
    m_bKeepScaleFull = bScale;
}

// ---- bar visibility ----

void PlayerArea::hideBarAndStrip()
{
    if (m_strip)
        m_strip->hide();
    m_bar->hide();
}

void PlayerArea::ShowPlayBtn(bool flag)
{
    if (m_strip)
        m_strip->hide();
    if (flag) {
        reseizeBtnLocation();
        m_bar->show();
    } else {
        m_bar->hide();
    }
}

void PlayerArea::startShowPlayWgt()
{
    hideBarAndStrip();
}

bool PlayerArea::isShowPlayWgt()
{
    return !m_bar->isHidden();
}

void PlayerArea::MouseMoveTimer()
{
    if (m_setup.idleWhileOwnerHidden && parentWidget() && parentWidget()->isHidden())
        return;
    // Asked relative to the window itself: under a window manager Qt's idea of where the
    // window is may be stale, and two global positions would then never meet.
    const QPoint p = NativeWindow::pointerIn(this);
    // The timer only hides. It covers what mouseMoveEvent does not see, such as the pointer
    // leaving the area or moving over the bar, which is a window of its own.
    if (!inBarBand(p, size()))
        hideBarAndStrip();
}

// ---- events ----

void PlayerArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QWidget* video = videoArea();
    if (!m_audioDataWgt->isHidden()) {
        if (video && !video->isHidden())
            video->hide();
        return;
    }
    if (m_videoLogo.isNull()) {
        m_videoLogo.load(m_setup.videoLogo);
        m_videoLogo.setDevicePixelRatio(2);
    }
    // Ratio 2 draws the logo at half its pixel size: 200 pixels wide becomes 100, placed at x 250
    // in an area 600 wide.
    if (!m_videoLogo.isNull())
        painter.drawImage(QPoint((width() - m_videoLogo.width() / 2) / 2,
                                 (height() - m_videoLogo.height() / 2) / 2),
                          m_videoLogo);
    if (video && video->isHidden())
        video->show();
}

void PlayerArea::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->localPos().toPoint();
    if (inBarBand(p, size())) {
        if (m_strip)
            m_strip->hide();
        // Placed before it is shown, so the window manager never places the bar itself.
        reseizeBtnLocation();
        m_bar->show();
    } else {
        hideBarAndStrip();
    }
    QWidget::mouseMoveEvent(e);
}

void PlayerArea::enterEvent(QEvent* e)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(e);
}

void PlayerArea::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    centreLevelDisplay();
    ResizeVideoWindow();
    reseizeBtnLocation();
    m_mouseTimer->start(kMouseMs);
}

void PlayerArea::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_mouseTimer->stop();
}

void PlayerArea::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    centreLevelDisplay();
    if (m_setup.barFollowsResize)
        reseizeBtnLocation();
}

void PlayerArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    emit emitFullScreen();
}
