/*
 * Keeps a video surface centred and in proportion inside a black window, and turns mouse input
 * into playback and full-screen signals. The fit is recomputed when the video size is set and
 * after the window's own full-screen switches, and each fit announces the new surface rectangle.
 * Picture data passes straight through to the surface.
 */
#include "QMediaElementWindow.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

QMediaElementWindow::QMediaElementWindow(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 255));
    setPalette(pal);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    m_videoElement->setMouseTracking(true);
}

QMediaElementWindow::~QMediaElementWindow() = default;

void QMediaElementWindow::setVideoElementSize(int width, int height)
{
    // A size without area is ignored, so the last usable one stays in force.
    if (width <= 0 || height <= 0)
        return;
    m_videoWidth = width;
    m_videoHeight = height;
    fit();
}

void QMediaElementWindow::fit()
{
    if (m_videoWidth <= 0 || m_videoHeight <= 0)
        return;
    const int W = this->width(), H = this->height();
    const long long w = m_videoWidth, h = m_videoHeight;
    const float video = float(double(w) / double(h));
    // With W and H both zero this is NaN, which fails both comparisons below and reaches the last
    // branch; a zero height alone gives infinity and takes the second.
    const float window = float(double(W) / double(H));
    int sw, sh;
    if (video > window) {
        // A 1920x1080 video in an 800x600 window takes the full width, and 1080 * 800 / 1920 = 450
        // rows, placed at (0, 75).
        sw = W;
        sh = int(double(h * W) / double(w));
    } else if (video <= window) {
        sh = H;
        sw = int(double(w * H) / double(h));
    } else {
        // A window of no height gives no aspect to compare with.
        sw = int(w);
        sh = int(h);
    }
    m_videoElement->setGeometry((W - sw) / 2, (H - sh) / 2, sw, sh);
    emit emitVideoElementSizeChange(m_videoElement->geometry());
}

void QMediaElementWindow::prepareSurface()
{
    m_videoElement->prepareYUV();
}

QRect QMediaElementWindow::getVideoElementRect() const
{
    return m_videoElement->geometry();
}

WId QMediaElementWindow::getVideoElementWid() const
{
    return m_videoElement->winId();
}

void QMediaElementWindow::setHiddenVideoElement(bool hidden)
{
    m_videoElement->setHidden(hidden);
}

void QMediaElementWindow::setVideoElementUpdatesEnabled(bool enabled)
{
    m_videoElement->setUpdatesEnabled(enabled);
}

void QMediaElementWindow::updateRepaint()
{
    m_videoElement->repaint();
}

void QMediaElementWindow::resetOpenGl()
{
    m_videoElement->reset();
}

void QMediaElementWindow::showImage(unsigned char* data, unsigned int width, unsigned int height,
                                    unsigned int stride)
{
    m_videoElement->showImage(data, width, height, stride);
}

void QMediaElementWindow::showYUVImage(unsigned char** planes, int width, int height, int* strides)
{
    m_videoElement->showYUVImage(planes, width, height, strides);
}

void QMediaElementWindow::showNormal()
{
    QWidget::showNormal();
    fit();
}

void QMediaElementWindow::showFullScreen()
{
    QWidget::showFullScreen();
    fit();
}

void QMediaElementWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 255));
}

void QMediaElementWindow::mousePressEvent(QMouseEvent* event)
{
    emit emitMousePressEvent(event);
    // Kept in screen coordinates, so the comparison on release still holds if the window itself
    // moved in between.
    m_pressPos = QCursor::pos();
}

void QMediaElementWindow::mouseReleaseEvent(QMouseEvent* event)
{
    emit emitMouseReleaseEvent(event);
    // Only a release at the exact press position counts as a click; a drag does not toggle
    // playback.
    if (QCursor::pos() == m_pressPos)
        emit emitPlayOrPause();
}

void QMediaElementWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    // Calls the QWidget versions because this class's own would fit as well, and the size signal
    // would then go out twice.
    if (isFullScreen())
        QWidget::showNormal();
    else
        QWidget::showFullScreen();
    fit();
    emit emitFullScreen();
}

void QMediaElementWindow::mouseMoveEvent(QMouseEvent* event)
{
    emit emitMouseMoveEvent(event);
    // True in the bottom 80 pixels: at a height of 1080, y = 1001 shows the buttons and y = 1000
    // does not.
    if (isFullScreen())
        emit emitShowBtn(qRound(event->localPos().y()) > height() - 80);
}
