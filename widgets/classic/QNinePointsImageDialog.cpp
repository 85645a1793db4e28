/*
 * Paints a skinned dialog and turns mouse events into window moves and resizes. The tracker
 * m_mouse holds the press: while the left button is down, mouseMoveEvent() resizes if an edge zone
 * is grabbed and otherwise may drag the window; with no drag under way it updates the zone and
 * cursor. On translucent windows the mask is refitted when compositing, size or visibility
 * changes. Set custom corners and the title rectangle after the background, because loading one
 * resets the corners and the title's right edge.
 */
#include "QNinePointsImageDialog.h"

#include "ClassicFrame.h"
#include "ClassicPaint.h"
#include "KitAccess.h"
#include "QImageButton.h"

#include <CompositingWatch.h>
#include <QBaseDrawGeometry.h>
#include <QBaseImageDraw.h>

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

namespace
{
const ClassicFrame::Bands kDialogBands{4, 4, 4, 4, 4, 4};
// The shadow band of the dialog backgrounds (tools/resgen draws them 8 pixels wide).
const QMargins kShadowBand(8, 8, 8, 8);
} // namespace

// The last value is alpha, so the fill is about 39% opaque (100 of 255).
const QColor QNinePointsImageDialog::kPlainFill(100, 100, 100, 100);

QNinePointsImageDialog::QNinePointsImageDialog(QWidget* parent)
    : QDialog(parent), m_mouse(kDialogBands)
{
    // Without tracking, Qt sends moves only while a button is held, and the resize cursor would
    // not appear on hover.
    setAttribute(Qt::WA_MouseTracking);
    KitAccess::returnKeysOfDialog(this);
    // Passing the dialog as context ends the connection when it is destroyed, so the lambda cannot
    // run on a deleted object.
    connect(CompositingWatch::instance(), &CompositingWatch::activeChanged, this, [this] {
        fitShadowBand();
        update();
    });
}

void QNinePointsImageDialog::fitShadowBand()
{
    // Without a compositing manager the translucent band would show black: the window is
    // cut to the panel inside it, so what lies below shows there instead.
    if (!isWindow() || !testAttribute(Qt::WA_TranslucentBackground))
        return;
    // A mask set while compositing was off would go on cutting the window, so it has to be
    // cleared. Otherwise a 300 by 200 window is cut to the 284 by 184 inside its 8-pixel band.
    if (CompositingWatch::instance()->active())
        clearMask();
    else
        setMask(QBaseDrawGeometry::insideBand(size(), kShadowBand));
}

void QNinePointsImageDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A mask does not grow with the window, so it is computed again for the new size.
    fitShadowBand();
}

QNinePointsImageDialog::~QNinePointsImageDialog()
{
    // Only the images need freeing; the title buttons are children of the dialog, and Qt deletes
    // them.
    delete m_bgImage;
    delete m_logoImage;
}

void QNinePointsImageDialog::setBackgroundImage(QString path, bool variableResize)
{
    const QImage image = ClassicPaint::loadSkin(path);
    if (image.isNull())
        return;
    delete m_bgImage;
    m_bgImage = new QImage(image);
    const QSize logical(image.width() / 2, image.height() / 2);
    if (variableResize)
        resize(logical);
    else
        setFixedSize(logical);
    m_bVariableResize = variableResize;
    // A 600 by 300 image makes a dialog of 300 by 150 with corners of 100 by 50.
    m_corners.setAll(rectSize(image.width() / 6, image.height() / 6));
    repaint();
    // Runs after the resize because it needs the new width. QRect's right edge is inclusive, hence
    // the 1 taken off.
    m_titleRect.setRight(m_titleRect.left() + width() - 1);
}

void QNinePointsImageDialog::setGridViewInfo(rectSize topLeft, rectSize topRight,
                                             rectSize bottomLeft, rectSize bottomRight)
{
    m_corners.set(topLeft, topRight, bottomLeft, bottomRight);
    repaint();
}

void QNinePointsImageDialog::setLogoImage(QString path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    const QImage image(path);
    if (image.isNull())
        return;
    delete m_logoImage;
    m_logoImage = new QImage(image);
    // Keeps the top left corner and takes the size from the image: one 80 wide gives a rectangle
    // 40 wide. A size set earlier through setLogoRect() is overwritten.
    m_logoRect.setRight(m_logoRect.left() + image.width() / 2 - 1);
    m_logoRect.setBottom(m_logoRect.top() + image.height() / 2 - 1);
    repaint();
}

void QNinePointsImageDialog::setTitle(QString title)
{
    m_title = title;
    repaint();
}

QImageButton* QNinePointsImageDialog::titleButton(QImageButton* previous, const QString& spritePath,
                                                  bool visible, int x)
{
    // Adding a button again replaces the old one, whose signal connections go with it, so the
    // caller must connect the new one.
    delete previous;
    auto* button = new QImageButton(this);
    button->setBtnImage(spritePath);
    if (!visible)
        button->hide();
    button->move(x, 13);
    KitAccess::markTitleButton(button);
    return button;
}

void QNinePointsImageDialog::addCloseBtn(QString spritePath, bool visible)
{
    m_closeBtn = titleButton(m_closeBtn, spritePath, visible, 16);
}

void QNinePointsImageDialog::addMinBtn(QString spritePath, bool visible)
{
    m_minBtn = titleButton(m_minBtn, spritePath, visible, 36);
    // Every new button starts disabled; a subclass that uses it must enable it after each call.
    m_minBtn->setEnabled(false);
}

void QNinePointsImageDialog::addMaxBtn(QString spritePath, bool visible)
{
    m_maxBtn = titleButton(m_maxBtn, spritePath, visible, 56);
    m_maxBtn->setEnabled(false);
}

void QNinePointsImageDialog::addRestoreBtn(QString, bool) {}

void QNinePointsImageDialog::OnBtnMax()
{
    if (!m_bMaximized) {
        // Saved only on the way up, so the second toggle restores the size from before. Qt's own
        // window state is not changed, which is why isMaximized() reads m_bMaximized.
        m_normalGeometry = geometry();
        setGeometry(QRect(0, 0, ClassicFrame::desktopWidth(), ClassicFrame::availableHeight()));
    } else {
        setGeometry(m_normalGeometry);
    }
    m_bMaximized = !m_bMaximized;
}

void QNinePointsImageDialog::setCursorAndState(QMouseEvent* e)
{
    m_mouse.hover(*this, e, m_bHorizontalEnable);
}

void QNinePointsImageDialog::setFrameGeomtry(QMouseEvent* e)
{
    m_mouse.resizeStep(*this, e);
}

void QNinePointsImageDialog::mousePressEvent(QMouseEvent* e)
{
    m_mouse.press(*this, e);
}

void QNinePointsImageDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_mouse.release();
}

void QNinePointsImageDialog::mouseDoubleClickEvent(QMouseEvent*)
{
    // The check is made here and not in OnBtnMax(), so a direct call to the slot toggles a fixed
    // dialog's state too.
    if (m_bVariableResize)
        OnBtnMax();
}

void QNinePointsImageDialog::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    // Move events carry no single button, so the held ones are read from buttons(). Zone 0 means
    // no edge was grabbed; with the default m_moveTop of 100, a press at y 99 drags and one at 100
    // does not.
    if (m_mouse.pressed() && (e->buttons() & Qt::LeftButton)) {
        if (m_mouse.zone() != 0)
            setFrameGeomtry(e);
        else if (m_mouse.pressOffset().y() < m_moveTop && !m_bMaximized && m_bMoveEnabled)
            move(e->globalPos() - m_mouse.pressOffset());
        // Leaves before the hover step, so the zone is not worked out afresh in the middle of a
        // drag.
        return;
    }
    if (m_bVariableResize && !m_bMaximized)
        setCursorAndState(e);
}

void QNinePointsImageDialog::enterEvent(QEvent*) {}

void QNinePointsImageDialog::leaveEvent(QEvent*) {}

void QNinePointsImageDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bgImage)
        QBaseImageDraw::drawNinePatch(painter, rect(), *m_bgImage, m_corners.at);
    else
        painter.fillRect(rect(), kPlainFill);

    if (m_logoImage) {
        // A zero width or height means not set, and is filled in from the image at half its pixel
        // size.
        if (m_logoRect.width() == 0)
            m_logoRect.setRight(m_logoRect.left() + m_logoImage->width() / 2 - 1);
        if (m_logoRect.height() == 0)
            m_logoRect.setBottom(m_logoRect.top() + m_logoImage->height() / 2 - 1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(m_logoRect, *m_logoImage);
    }

    if (m_title.isEmpty())
        return;
    if (m_titleRect.width() == 0)
        m_titleRect.setRight(m_titleRect.left() + width() - 1);
    if (m_titleRect.height() == 0)
        m_titleRect.setBottom(m_titleRect.top() + 19);
    ClassicPaint::elidedText(
        painter, m_titleRect, m_title,
        ClassicPaint::textFont(painter.font(), QStringLiteral("Tahoma"), m_textPixelSize),
        m_textColor);
}

void QNinePointsImageDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Subclasses set translucency after this class's constructor has run, so the mask is checked
    // again on showing.
    fitShadowBand();
    // Tab follows the dialog as it reads.
    if (!e->spontaneous())
        KitAccess::tabInReadingOrder(this);
}
