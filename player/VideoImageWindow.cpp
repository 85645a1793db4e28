/*
 * Shows pictures on a child surface centred over a black background and turns mouse input into
 * signals. Proportions come in through setVideoScale or setVideoSize, and both place the surface
 * by way of fitRect. Pictures pass straight through to the surface, while paintEvent only fills
 * the area around it. The mouse handlers emit their own signal before passing the event to
 * QWidget.
 */
#include "VideoImageWindow.h"

#include <QMouseEvent>
#include <QPainter>

VideoImageWindow::VideoImageWindow(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    m_ImageWidget->setUpdatesEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMouseTracking(true);
    m_ImageWidget->setMouseTracking(true);
}

// The wider of the two shapes decides which side is filled. 16:9 in 800 x 600 takes the full
// width, is 450 high and starts at y 75; 4:3 in 1920 x 1080 takes the full height, is 1440 wide
// and starts at x 240. The products are formed in 64 bits so that large sizes do not overflow. A
// zero or negative input yields the whole window.
QRect VideoImageWindow::fitRect(int a, int b, int W, int H)
{
    if (a <= 0 || b <= 0 || W <= 0 || H <= 0)
        return QRect(0, 0, qMax(W, 0), qMax(H, 0));
    const float r = float(double(a) / double(b));
    const float R = float(double(W) / double(H));
    int width, height;
    if (r > R) {
        width = W;
        height = int(double(qint64(b) * W) / a);
    } else {
        height = H;
        width = int(double(qint64(a) * H) / b);
    }
    return QRect((W - width) / 2, (H - height) / 2, width, height);
}

void VideoImageWindow::fitSurface(int a, int b)
{
    m_ImageWidget->setGeometry(fitRect(a, b, width(), height()));
}

// Zeroes the pixel size, which showNormal and showFullScreen test before they refit the surface.
void VideoImageWindow::setVideoScale(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    m_aspectX = w;
    m_aspectY = h;
    m_videoWidth = m_videoHeight = 0;
    fitSurface(w, h);
}

void VideoImageWindow::setVideoSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    m_videoWidth = w;
    m_videoHeight = h;
    fitSurface(w, h);
}

void VideoImageWindow::resetOpenGl()
{
    m_ImageWidget->reset();
}

void VideoImageWindow::showImage(unsigned char* data, unsigned width, unsigned height,
                                 unsigned stride)
{
    m_ImageWidget->showImage(data, width, height, stride);
}

void VideoImageWindow::showYUVImage(unsigned char** planes, int width, int height, int* strides)
{
    m_ImageWidget->showYUVImage(planes, width, height, strides);
}

WId VideoImageWindow::getWId()
{
    return winId();
}

void VideoImageWindow::showNormal()
{
    QWidget::showNormal();
    if (m_videoWidth > 0 && m_videoHeight > 0)
        fitSurface(m_videoWidth, m_videoHeight);
}

void VideoImageWindow::showFullScreen()
{
    QWidget::showFullScreen();
    if (m_videoWidth > 0 && m_videoHeight > 0)
        fitSurface(m_videoWidth, m_videoHeight);
}

QRect VideoImageWindow::getVideoRect() const
{
    return m_ImageWidget->geometry();
}

void VideoImageWindow::ShowImageBorder(bool) {}

void VideoImageWindow::SetImgBorderRect(QRect rect)
{
    m_imageBorderRect = rect;
}

void VideoImageWindow::refresh()
{
    update();
}

void VideoImageWindow::enterEvent(QEvent* e)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(e);
}

void VideoImageWindow::leaveEvent(QEvent* e)
{
    emit emitMouseLeave();
    QWidget::leaveEvent(e);
}

void VideoImageWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
    emit emitFullScreen();
    // Qt's default handler calls mousePressEvent, so a double click also emits emitMouseDown and
    // records a new press position.
    QWidget::mouseDoubleClickEvent(e);
}

void VideoImageWindow::mouseMoveEvent(QMouseEvent* e)
{
    emit emitMouseMove(e);
    if (isFullScreen())
        emit emitShowBtn(e->pos().y() > height() - 80);
    // True in the bottom strip: at a height of 1080, from y 1001 down.
    QWidget::mouseMoveEvent(e);
}

void VideoImageWindow::mousePressEvent(QMouseEvent* e)
{
    emit emitMouseDown(e);
    m_pressGlobal = e->globalPos();
    QWidget::mousePressEvent(e);
}

void VideoImageWindow::mouseReleaseEvent(QMouseEvent* e)
{
    emit emitMouseUp(e);
    // Only a release at the very point of the press counts as a click; a drag does not toggle
    // playback.
    if (e->globalPos() == m_pressGlobal)
        emit emitPlayOrPause();
    QWidget::mouseReleaseEvent(e);
}

void VideoImageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
