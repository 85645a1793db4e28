/*
 * Paints a small picture in layers: a background, the video picture cropped to the widget's shape,
 * then either a corner icon or a play button that follows the mouse. Setters store state and ask
 * for a repaint, and paintEvent draws from that state alone. Background and video picture may be
 * owned or borrowed, as m_bOwnBg and m_bOwnVideo record; a borrowed one must outlive its use here.
 * A timer turns the video picture for as long as m_timerId is not -1.
 */
#include "MouseImageWidget.h"

#include "QBaseImageDraw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

MouseImageWidget::MouseImageWidget(QWidget* parent) : QWidget(parent) {}

MouseImageWidget::~MouseImageWidget()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    freeBackground();
    freeVideoImage();
    delete m_stateImage;
}

void MouseImageWidget::freeBackground()
{
    if (m_bOwnBg)
        delete m_bgPixmap;
    m_bgPixmap = nullptr;
    m_bOwnBg = false;
}

void MouseImageWidget::freeVideoImage()
{
    if (m_bOwnVideo)
        delete m_videoImage;
    m_videoImage = nullptr;
    m_bOwnVideo = false;
}

static bool isFixedSize(const QWidget* w)
{
    // Equal limits mean the size was fixed from outside; the background setters then leave it
    // alone.
    return w->minimumSize() == w->maximumSize();
}

void MouseImageWidget::setAllImage(QString bgPath, QImage* picture, QString statePath)
{
    // An empty path keeps the present background, while a path that does not load removes it.
    if (!bgPath.isEmpty()) {
        freeBackground();
        QPixmap loaded(bgPath);
        if (!loaded.isNull()) {
            loaded.setDevicePixelRatio(2);
            m_bgPixmap = new QPixmap(loaded);
            m_bOwnBg = true;
        }
    }
    delete m_stateImage;
    m_stateImage = nullptr;
    freeVideoImage();
    // Borrowed: freeVideoImage has just cleared the ownership flag, so the widget will not delete
    // this picture. The caller calls ResetVideoImage before freeing it.
    m_videoImage = picture;
    if (!statePath.isEmpty()) {
        QPixmap state(statePath);
        if (!state.isNull()) {
            state.setDevicePixelRatio(2);
            m_stateImage = new QPixmap(state);
        }
    }
    // The image holds two pixels per widget unit, and width() counts its raw pixels: a 104 x 72
    // file makes a 52 x 36 widget.
    if (m_bgPixmap && !isFixedSize(this))
        resize(m_bgPixmap->width() / 2, m_bgPixmap->height() / 2);
    update();
}

void MouseImageWidget::setBackgroundImage(QString path)
{
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return;
    // The copy is needed because the local pixmap dies when this method returns.
    setBackgroundImage(&pixmap, true);
}

void MouseImageWidget::setBackgroundImage(QPixmap* pixmap, bool copy)
{
    freeBackground();
    if (!pixmap)
        return;
    m_bgPixmap = copy ? new QPixmap(*pixmap) : pixmap;
    m_bOwnBg = copy;
    if (!isFixedSize(this))
        resize(m_bgPixmap->width() / 2, m_bgPixmap->height() / 2);
    update();
}

void MouseImageWidget::setVideoImage(QString path)
{
    QImage loaded(path);
    freeVideoImage();
    if (loaded.isNull())
        return;
    m_videoImage = new QImage(loaded);
    m_bOwnVideo = true;
    update();
}

void MouseImageWidget::ResetVideoImage()
{
    // Forgets a picture it does not own; one it loaded itself is freed.
    freeVideoImage();
    update();
}

void MouseImageWidget::setStateImage(QString path)
{
    delete m_stateImage;
    m_stateImage = nullptr;
    QPixmap state(path);
    if (!state.isNull())
        m_stateImage = new QPixmap(state);
    update();
}

void MouseImageWidget::setMAX(bool max)
{
    m_bMax = max;
    if (max) {
        // The background's full pixel count, twice the size its setters give; without a background
        // the size stays.
        if (m_bgPixmap)
            resize(m_bgPixmap->width(), m_bgPixmap->height());
    } else {
        resize(52, 36);
    }
}

void MouseImageWidget::showPlayBtn(bool show)
{
    m_bShowPlay = show;
    update();
}

void MouseImageWidget::setBgColor(QColor color)
{
    m_bgColor = color;
    update();
}

void MouseImageWidget::setIconShow(bool show)
{
    m_bIconShow = show;
    update();
}

void MouseImageWidget::setIcon(QString path)
{
    m_icon = QPixmap(path);
    update();
}

QRect MouseImageWidget::cropRect(int iw, int ih, int w, int h)
{
    // Avoids a division by zero below; the whole picture is returned instead.
    if (w <= 0 || h <= 0 || iw <= 0 || ih <= 0)
        return QRect(0, 0, iw, ih);
    // Finds the largest centred part with the widget's proportions. For 1920 x 1080 in 52 x 36,
    // 1080 * 52 = 56160 is less than 1920 * 36 = 69120, so the sides are cut: s = 1080 * 52 / 36 =
    // 1560, starting at x = 180. The products are 64-bit so that large pictures do not overflow.
    if (qint64(ih) * w > qint64(iw) * h) {
        const int s = int(qint64(iw) * h / w);
        return QRect(0, (ih - s) / 2, iw, s);
    }
    const int s = int(qint64(ih) * w / h);
    return QRect((iw - s) / 2, 0, s, ih);
}

void MouseImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int w = width();
    const int h = height();
    const QRect r(0, 0, w, h);
    if (m_bgPixmap)
        painter.drawPixmap(r, *m_bgPixmap, QRect(0, 0, m_bgPixmap->width(), m_bgPixmap->height()));
    else
        painter.fillRect(r, m_bgColor);

    if (m_videoImage && !m_videoImage->isNull()) {
        painter.fillRect(r, QColor(0, 0, 0));
        const QRect src = cropRect(m_videoImage->width(), m_videoImage->height(), w, h);
        // Saved and restored so that the rotation about the widget's centre does not carry over to
        // the icon and the button.
        painter.save();
        if (m_timerId != -1) {
            painter.translate(w / 2, h / 2);
            painter.rotate(m_angle);
            painter.translate(-w / 2, -h / 2);
        }
        painter.drawImage(r, *m_videoImage, src);
        painter.restore();
    }

    if (m_bIconShow && !m_bShowPlay) {
        if (m_icon.isNull())
            painter.fillRect(QRect(QPoint(w - 10, h - 10), QPoint(w - 1, h - 1)),
                             QColor(255, 0, 0));
        else
            painter.drawPixmap(w - 3 - m_icon.width() / 2, h - 3 - m_icon.height() / 2, m_icon);
    }

    if (m_stateImage && m_bShowPlay) {
        const int frame = m_mouseState == 2 ? 2 : (m_mouseState == 1 ? 1 : 0);
        // The sheet is cut into 8 columns and 2 rows, and the first three cells of the top row
        // serve as normal, hover and pressed. In a 400 x 100 sheet a cell is 50 x 50 and the
        // pressed one starts at x = 100.
        const int lw = m_stateImage->width() / 8;
        const int lh = m_stateImage->height() / 2;
        const QRect target((w - lw) / 2, (h - lh) / 2, lw, lh);
        QBaseImageDraw::drawPixmap(painter, target, QRect(frame * lw, 0, lw, lh), *m_stateImage);
    }
}

void MouseImageWidget::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId) {
        QWidget::timerEvent(e);
        return;
    }
    // Ten degrees a tick: 36 ticks make a full turn, and 350 goes back to 0.
    m_angle = (m_angle + 10) % 360;
    update();
}

void MouseImageWidget::startRotate()
{
    m_angle = 0;
    // A second start while turning resets the angle but adds no timer.
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void MouseImageWidget::stopRotate()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    // The -1 also makes the next paint draw the picture upright.
    m_timerId = -1;
    update();
}

void MouseImageWidget::setAnimationDelay(int delay)
{
    m_delay = delay;
    if (m_timerId != -1) {
        // A running timer keeps its interval, so it is replaced; the angle carries on from where
        // it was.
        killTimer(m_timerId);
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
    }
}

void MouseImageWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_mouseState != 2) {
        m_mouseState = 2;
        update();
    }
    QWidget::mousePressEvent(e);
}

void MouseImageWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (m_mouseState == 2) {
            m_mouseState = 1;
            update();
        }
        // The base handler still runs after this signal, so a directly connected slot must not
        // delete the widget; deleteLater is the way.
        emit emitMouseRelease();
    }
    QWidget::mouseReleaseEvent(e);
}

void MouseImageWidget::enterEvent(QEvent* e)
{
    if (m_mouseState != 1) {
        m_mouseState = 1;
        update();
    }
    emit emitEnterEvent();
    QWidget::enterEvent(e);
}

void MouseImageWidget::leaveEvent(QEvent* e)
{
    setCursor(Qt::ArrowCursor);
    m_mouseState = 0;
    update();
    emit emitleaveEvent();
    QWidget::leaveEvent(e);
}
