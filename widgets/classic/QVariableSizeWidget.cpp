/*
 * Runs a main window that paints its own background, logo and title and does its own moving and
 * resizing. Mouse events go to m_mouse, which holds the pressed flag, the press offset and the
 * edge zone; mouseMoveEvent reads them to decide between resizing, dragging and plain hover. The
 * background setters choose the paint mode through m_bTile and m_bVariableResize, and OnBtnMax
 * switches between the saved geometry and the maximised one. While m_bMaxSize is set, hover
 * tracking and dragging are off.
 */
#include "QVariableSizeWidget.h"

#include "ClassicFrame.h"
#include "ClassicPaint.h"

#include <QBaseImageDraw.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{
const ClassicFrame::Bands kWindowBands{3, 6, 6, 6, 4, 6};
// Presses this far below the top drag the window and maximise it on a double click.
const int kDragBand = 76;
} // namespace

QVariableSizeWidget::QVariableSizeWidget(QWidget* parent)
    : QMainWindow(parent), m_mouse(kWindowBands)
{
    // Without tracking, moves arrive only with a button held, and the resize cursor could not
    // follow a plain hover.
    setAttribute(Qt::WA_MouseTracking);
}

QVariableSizeWidget::~QVariableSizeWidget()
{
    delete m_bgImage;
    delete m_logoImage;
}

void QVariableSizeWidget::setBackgroundImage(QString path, bool variableResize)
{
    if (!ClassicPaint::replaceImage(m_bgImage, path))
        return;
    m_bTile = false;
    // Two image pixels make one logical pixel: a 1200x800 picture gives a 600x400 window, a
    // minimum of 550x350 and corners of 200x133. The corners are overwritten below, so
    // setGridViewInfo has to come after this call.
    const QSize logical(m_bgImage->width() / 2, m_bgImage->height() / 2);
    resize(logical);
    if (variableResize)
        setMinimumSize(logical - QSize(50, 50));
    m_bVariableResize = variableResize;
    m_corners.setAll(rectSize(m_bgImage->width() / 6, m_bgImage->height() / 6));
    repaint();
}

void QVariableSizeWidget::setBackgroundTile(QString path, bool variableResize)
{
    if (!ClassicPaint::replaceImage(m_bgImage, path))
        return;
    resize(800, 600);
    m_bTile = true;
    m_bVariableResize = variableResize;
    repaint();
}

void QVariableSizeWidget::setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                                          rectSize bottomRight)
{
    m_corners.set(topLeft, topRight, bottomLeft, bottomRight);
    repaint();
}

void QVariableSizeWidget::setLogoImage(QString path)
{
    if (!ClassicPaint::replaceImage(m_logoImage, path))
        return;
    // QRect's right edge is inclusive, hence the -1: a 100-pixel-wide picture at left 10 ends at
    // 59, which is 50 wide.
    m_logoRect.setRight(m_logoRect.left() + m_logoImage->width() / 2 - 1);
    m_logoRect.setBottom(m_logoRect.top() + m_logoImage->height() / 2 - 1);
    repaint();
}

void QVariableSizeWidget::setDlgTitle(QString title)
{
    m_title = title;
    update();
}

void QVariableSizeWidget::imageFillToRect(QPainter&, QRect, QRect, QImage) {}

void QVariableSizeWidget::OnBtnMax(int t)
{
    if (!m_bMaxSize) {
        m_normalGeometry = geometry();
        // The window starts t/2 left of and above the screen corner and is t wider than the
        // desktop: t = 20 on 1920 gives x = -10 and width 1940. The height takes no share of t.
        setGeometry(QRect(-t / 2, -t / 2, ClassicFrame::desktopWidth() + t,
                          ClassicFrame::availableHeight()));
    } else {
        setGeometry(m_normalGeometry);
        // Sent before the flag flips, so a directly connected slot still sees isMaxSize() as true.
        emit emitRestoreDlg();
    }
    m_bMaxSize = !m_bMaxSize;
}

void QVariableSizeWidget::startCloseAnimation()
{
    setMinimumSize(0, 0);
    close();
}

void QVariableSizeWidget::setCursorAndState(QMouseEvent* e)
{
    m_mouse.hover(*this, e, m_bHorizontalEnable);
}

void QVariableSizeWidget::setFrameGeomtry(QMouseEvent* e)
{
    m_mouse.resizeStep(*this, e);
}

void QVariableSizeWidget::mousePressEvent(QMouseEvent* e)
{
    m_mouse.press(*this, e);
}

void QVariableSizeWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_mouse.release();
    setCursor(Qt::ArrowCursor);
    m_mouse.clearZone();
}

void QVariableSizeWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt delivers the second press as the double click, so this offset comes from the first press.
    if (m_mouse.pressOffset().y() < kDragBand)
        OnBtnMax(0);
}

void QVariableSizeWidget::mouseMoveEvent(QMouseEvent* e)
{
    QMainWindow::mouseMoveEvent(e);
    if (m_mouse.pressed() && (e->buttons() & Qt::LeftButton)) {
        if (m_mouse.zone() != 0)
            setFrameGeomtry(e);
        else if (m_mouse.pressOffset().y() < kDragBand && !m_bMaxSize)
            move(e->globalPos() - m_mouse.pressOffset());
        // Returning here keeps hover from picking another zone in the middle of a drag.
        return;
    }
    if (m_bVariableResize && !m_bMaxSize)
        setCursorAndState(e);
}

void QVariableSizeWidget::enterEvent(QEvent*) {}

void QVariableSizeWidget::leaveEvent(QEvent*) {}

void QVariableSizeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (!m_bgImage) {
        painter.fillRect(rect(), QColor(100, 100, 100, 100));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_bTile) {
        // Steps are half the pixel size; the lower bound of 1 keeps the loops advancing for a
        // one-pixel picture.
        const int tw = std::max(1, m_bgImage->width() / 2);
        const int th = std::max(1, m_bgImage->height() / 2);
        for (int y = 0; y < H; y += th)
            for (int x = 0; x < W; x += tw)
                painter.drawImage(QPoint(x, y), *m_bgImage);
    } else if (!m_bVariableResize) {
        painter.drawImage(rect(), *m_bgImage);
    } else {
        QBaseImageDraw::drawNinePatch(painter, rect(), *m_bgImage, m_corners.at);
    }

    if (m_logoImage) {
        if (m_logoRect.width() == 0)
            m_logoRect.setRight(m_logoRect.left() + m_logoImage->width() / 2 - 1);
        if (m_logoRect.height() == 0)
            m_logoRect.setBottom(m_logoRect.top() + m_logoImage->height() / 2 - 1);
        painter.drawImage(m_logoRect, *m_logoImage);
    }

    if (m_title.isEmpty())
        return;
    // A copy, so an unset width follows the window at each paint, while the logo's filled-in
    // rectangle is kept.
    QRect r = m_titleRect;
    if (r.width() == 0)
        r.setRight(r.left() + W - 1);
    if (r.height() == 0)
        r.setBottom(r.top() + 19);
    // Point sizes of the design are pixel sizes here, as in the kit.
    ClassicPaint::elidedText(painter, r, m_title,
                             ClassicPaint::textFont(painter.font(), m_fontFamily, m_titlePixel),
                             m_titleColor);
}
