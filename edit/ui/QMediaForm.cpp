/*
 * Lays out the original and preview video windows, the overlay frames on them and the audio
 * display, and links them to the player. The operation type and the have-video flag decide what is
 * visible; setOperationType applies both and then lays out the children. When a window reports a
 * new video rectangle, or the player a new crop or watermark, the matching frame is recomputed
 * from fractions of that rectangle. The children must exist before a player is set, as its signals
 * and windows are connected to them.
 */
#include "QMediaForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstring>

#include "AudioDataAttribute.h"
#include "QAudioDataWidget.h"
#include "QMediaBorderFrame.h"
#include "QMediaElementWindow.h"
#include "VECommonClass.h"
#include "ZQPlayerManager.h"

namespace
{

// Rounds to the nearest whole pixel for values from 0 up, halves going up: 12.5 gives 13.
int rounded(double v)
{
    return int(std::trunc(v + 0.5));
}

} // namespace

QMediaForm::QMediaForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    buildChildren();
}

QMediaForm::QMediaForm(ZQPlayerManager* player, QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    buildChildren();
    setPlayerManager(player);
    setOperationType(0);
}

QMediaForm::~QMediaForm()
{
    if (m_playerManager) {
        // Stop a living player drawing into the windows about to go.
        if (m_playerManager->originalWindow() == m_originalWindow)
            m_playerManager->setMediaOriginalWindow(nullptr);
        if (m_playerManager->previewWindow() == m_previewWindow)
            m_playerManager->setMediaPreviewWindow(nullptr);
    }
    delete m_originalWindow;
    delete m_previewWindow;
    delete m_cropFrame;
    delete m_watermarkFrame;
    delete m_audioDataWidget;
}

void QMediaForm::buildChildren()
{
    AudioDataAttribute look; // the players' look is the default one
    m_audioDataWidget = new QAudioDataWidget(this, &look);
    // Mouse events go past this widget to what lies beneath it; the video windows below are set
    // the same way.
    m_audioDataWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_audioDataWidget->setGeometry(6, 6, 390, 230);
    m_audioDataWidget->setAudioLogo(VECommonClass::getCustomResPath() +
                                    "/PlayerImage/bg_audio.png");
    m_audioDataWidget->hide();

    for (QMediaElementWindow** w : {&m_originalWindow, &m_previewWindow}) {
        *w = new QMediaElementWindow(this);
        (*w)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*w)->setWindowFlags(Qt::FramelessWindowHint);
        (*w)->hide();
    }
    connect(m_originalWindow, &QMediaElementWindow::emitVideoElementSizeChange, this,
            &QMediaForm::originalVideoElementSizeChange);
    connect(m_previewWindow, &QMediaElementWindow::emitVideoElementSizeChange, this,
            &QMediaForm::previewVideoElementSizeChange);

    // Created after the windows, so Qt stacks the frames above them and they receive the mouse.
    m_cropFrame = new QMediaBorderFrame(this);
    m_watermarkFrame = new QMediaBorderFrame(this);
    // The two items are addressed by index later: 0 outlines the text, 1 the picture.
    m_watermarkFrame->addDashFrameItem();
    m_watermarkFrame->addDashFrameItem();
    m_cropFrame->hide();
    m_watermarkFrame->hide();
}

// Call it once per player: Qt's plain connect adds a further connection each time, and every slot
// would then run twice. A null player only clears the pointer.
void QMediaForm::setPlayerManager(ZQPlayerManager* player)
{
    m_playerManager = player;
    if (!player)
        return;
    connect(player, &ZQPlayerManager::emitIsHaveVideo, this, &QMediaForm::isHaveVideo);
    connect(player, &ZQPlayerManager::emitAudioData, this, &QMediaForm::audioData);
    connect(player, &ZQPlayerManager::emitPlayerChange, this, &QMediaForm::playerChange);
    connect(player, &ZQPlayerManager::emitCropAreaChange, this, &QMediaForm::CropAreaChange);
    connect(player, &ZQPlayerManager::emitWatermarkRectChange, this,
            &QMediaForm::watermarkRectChange);
    // The two frames feed separate player handlers, one set for dragging the crop area and one for
    // the watermark.
    connect(m_cropFrame, &QMediaBorderFrame::emitMouseMoveEvent, player,
            &ZQPlayerManager::mouseMoveEvent);
    connect(m_cropFrame, &QMediaBorderFrame::emitMousePressEvent, player,
            &ZQPlayerManager::mousePressEvent);
    connect(m_cropFrame, &QMediaBorderFrame::emitMouseReleaseEvent, player,
            &ZQPlayerManager::mouseReleaseEvent);
    connect(m_watermarkFrame, &QMediaBorderFrame::emitMouseMoveEvent, player,
            &ZQPlayerManager::mouseWatermarkMoveEvent);
    connect(m_watermarkFrame, &QMediaBorderFrame::emitMousePressEvent, player,
            &ZQPlayerManager::mouseWatermarkPressEvent);
    connect(m_watermarkFrame, &QMediaBorderFrame::emitMouseReleaseEvent, player,
            &ZQPlayerManager::mouseWatermarkReleaseEvent);
    player->setMediaOriginalWindow(m_originalWindow);
    player->setMediaPreviewWindow(m_previewWindow);
}

// Hides everything first, then shows what the type needs, so no child is left over from the former
// type. An invalid type is remembered but changes nothing on screen, and type 6 leaves all
// children hidden.
void QMediaForm::setOperationType(int type)
{
    m_operationType = type;
    if (type > 6 || type < 0)
        return;
    m_audioDataWidget->hide();
    m_originalWindow->hide();
    m_previewWindow->hide();
    m_cropFrame->hide();
    m_watermarkFrame->hide();
    if (type == 6)
        return;
    QMediaElementWindow* toPlayer = m_originalWindow;
    if (!m_isHaveVideo) {
        // Only Trim and Audio arise without video; the other tabs are hidden then.
        m_audioDataWidget->show();
    } else if (type == 0) {
        m_previewWindow->show();
        // Only the preview is visible here, so the player is given no original window to draw
        // into.
        toPlayer = nullptr;
    } else {
        m_originalWindow->show();
        m_previewWindow->show();
        // The other types show both windows without a frame.
        if (type == 1)
            m_cropFrame->show();
        else if (type == 3)
            m_watermarkFrame->show();
    }
    if (m_playerManager)
        m_playerManager->setMediaOriginalWindow(toPlayer);
    // The area's size changes with the Trim tab, but a tab switch at one size must lay out too.
    layoutChildren();
    update();
}

// The frames take the same origins as the two windows, so a rectangle in window coordinates can be
// used in its frame unchanged.
void QMediaForm::resetBorderFrameLocation()
{
    m_cropFrame->move(6, 6);
    m_watermarkFrame->move((width() - 18) / 2 + 12, 6);
}

void QMediaForm::hiddenBorderFrame()
{
    m_cropFrame->hide();
    m_watermarkFrame->hide();
}

void QMediaForm::setBoiderFrameSize(VECropSettings crop)
{
    setBoiderFrameRect(m_originalWindow->getVideoElementRect(), crop);
}

// Applies the stored type again, because the same type shows different children with and without
// video.
void QMediaForm::isHaveVideo(bool flag)
{
    m_isHaveVideo = flag;
    setOperationType(m_operationType);
}

// A null block clears the display. Otherwise at least 44 bytes must be readable, and the length
// passed on covers header and data: a data size of 1000 gives 1044.
void QMediaForm::audioData(unsigned char* data, int sps)
{
    if (!data) {
        m_audioDataWidget->setAudioData(nullptr, 0, sps);
        return;
    }
    // The block is a 44-byte WAV header whose data size sits at byte 40.
    quint32 bytes = 0;
    std::memcpy(&bytes, data + 40, sizeof bytes);
    m_audioDataWidget->setAudioData(data, int(44 + bytes), sps);
}

void QMediaForm::playerChange()
{
    if (m_playerManager)
        m_playerManager->resizeVideoWindow();
    // Both outlines are emptied until the next watermark or preview-size report sets them again.
    m_watermarkFrame->setDashFrameItemForList(QRect(), 0);
    m_watermarkFrame->setDashFrameItemForList(QRect(), 1);
}

void QMediaForm::CropAreaChange(VECropSettings crop)
{
    setBoiderFrameRect(m_originalWindow->getVideoElementRect(), crop);
}

// The rectangle is new but the crop is not, so the crop is fetched from the player and placed
// again.
void QMediaForm::originalVideoElementSizeChange(QRect rect)
{
    if (!m_playerManager)
        return;
    VECropSettings crop;
    m_playerManager->getCropSettings(crop);
    setBoiderFrameRect(rect, crop);
}

// The dashed frame around the video needs no player; the watermark outlines do, because their
// settings come from it.
void QMediaForm::previewVideoElementSizeChange(QRect rect)
{
    m_watermarkFrame->setVideoDashedFrame(rect);
    if (!m_playerManager)
        return;
    VEWatermarkSettings ws;
    int slot = 0;
    m_playerManager->getCurrentWatermarkSettings(ws, slot);
    setBoiderFrameRect(rect, ws);
}

void QMediaForm::watermarkRectChange(VEWatermarkSettings settings, int)
{
    setBoiderFrameRect(m_previewWindow->getVideoElementRect(), settings);
}

// Scales the fractions to the video rectangle and adds its origin. A rectangle at (0, 50) of
// 400x225 with x 0.25, y 0.2, width 0.5 and height 0.4 gives (100, 95) and 200x90. While pan and
// scan is in force its own rectangle replaces the crop.
void QMediaForm::setBoiderFrameRect(QRect videoRect, VECropSettings crop)
{
    const double W = videoRect.width(), H = videoRect.height();
    const double x0 = videoRect.x(), y0 = videoRect.y();
    const bool panScan = ZQPlayerManager::panScanInForce(crop);
    const double fx = panScan ? crop.m_panX : crop.m_cropX;
    const double fy = panScan ? crop.m_panY : crop.m_cropY;
    const double fw = panScan ? crop.m_panW : crop.m_cropW;
    const double fh = panScan ? crop.m_panH : crop.m_cropH;
    const QRect r(rounded(fx * W + x0), rounded(fy * H + y0), rounded(fw * W), rounded(fh * H));
    m_cropFrame->setDashedFrame(r, false);
}

// Places the outlines of the text and the picture, each shown only when its part has content.
void QMediaForm::setBoiderFrameRect(QRect videoRect, VEWatermarkSettings ws)
{
    const double W = videoRect.width(), H = videoRect.height();
    const double x0 = videoRect.x(), y0 = videoRect.y();
    const auto place = [&](int index, bool shown, double px, double py, double dw, double dh) {
        if (shown) {
            m_watermarkFrame->setDashFrameItemShow(index, true);
            m_watermarkFrame->setDashFrameItemForList(
                QRect(rounded(px * W + x0), rounded(py * H + y0),
                      int(std::trunc(dw * W + 0.5 + 1.5)), int(std::trunc(dh * H + 0.5 + 1.5))),
                index);
        } else {
            // A hidden item keeps a position but gets zero size.
            m_watermarkFrame->setDashFrameItemShow(index, false);
            m_watermarkFrame->setDashFrameItemForList(
                QRect(int(std::trunc(W * px + x0)), int(std::trunc(H * py + y0)), 0, 0), index);
        }
    };
    const VEWatermarkTextPart& t = ws.m_textPart;
    const VEWatermarkImagePart& i = ws.m_imagePart;
    place(0, !t.m_text.empty(), t.m_posX, t.m_posY, t.m_drawnWidth, t.m_drawnHeight);
    place(1, !i.m_imageFile.empty(), i.m_posX, i.m_posY, i.m_drawnWidth, i.m_drawnHeight);
}

// With two windows the width is shared out as 6 + half + 6 + half + 6: at 818 each half is 400 and
// the second starts at 412. For type 0 the hidden original window and the frames keep their old
// geometry.
void QMediaForm::layoutChildren()
{
    const int w = width(), h = height();
    if (m_operationType != 0) {
        const int half = (w - 18) / 2;
        m_originalWindow->setGeometry(6, 6, half, h - 12);
        m_previewWindow->setGeometry(half + 12, 6, half, h - 12);
        m_cropFrame->resize(half, h - 12);
        m_watermarkFrame->resize(half, h - 12);
        resetBorderFrameLocation();
    } else {
        m_previewWindow->setGeometry(6, 6, w - 12, h - 12);
    }
    m_audioDataWidget->move((w - m_audioDataWidget->width()) / 2,
                            (h - m_audioDataWidget->height()) / 2);
    // Comes last, when the windows already have their new sizes.
    if (m_playerManager)
        m_playerManager->resizeVideoWindow();
}

void QMediaForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Without video, paints black behind the audio display with a 6-pixel margin. The corner points
// are inclusive, hence the 7: at width 400 the columns run from 6 to 393.
void QMediaForm::paintEvent(QPaintEvent*)
{
    if (m_isHaveVideo)
        return;
    QPainter p(this);
    p.fillRect(QRect(QPoint(6, 6), QPoint(width() - 7, height() - 7)), Qt::black);
}
