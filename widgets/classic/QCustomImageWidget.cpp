/*
 * Paints a button-like widget from a sprite of four frames side by side, read at two pixels per
 * unit, with an optional icon and text on top. The setters store images, rectangles and colours;
 * mouse, hover and enable events hand m_btnState to KitState, and paintEvent turns that state into
 * a frame number for the background and a sprite icon. Load the sprite before placing the text,
 * because loading resets m_textRect. Without a sprite nothing is painted, not even the icon or the
 * text.
 */
#include "QCustomImageWidget.h"

#include "ClassicPaint.h"
#include "KitState.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

QCustomImageWidget::QCustomImageWidget(QWidget* parent) : QWidget(parent) {}

QCustomImageWidget::~QCustomImageWidget()
{
    // Both images are plain heap objects outside Qt's parent-child ownership, so they must be
    // deleted here.
    delete m_btnImage;
    delete m_iconPixmap;
}

bool QCustomImageWidget::replaceSprite(const QString& path)
{
    return ClassicPaint::replaceImage(m_btnImage, path);
}

bool QCustomImageWidget::setBtnImage(QString path)
{
    if (!replaceSprite(path))
        return false;
    // Four frames at two pixels per unit make the divisor 8: a 320 by 60 sprite gives a 40 by 30
    // widget.
    setFixedSize(m_btnImage->width() / 8, m_btnImage->height() / 2);
    m_textRect = rect();
    return true;
}

bool QCustomImageWidget::setBtnImageAndText(QString path, QString text, int pixelSize)
{
    if (!setBtnImage(path))
        return false;
    m_text = text;
    m_textPixelSize = pixelSize;
    return true;
}

bool QCustomImageWidget::setImageForRect(QString path, QRect r)
{
    if (!replaceSprite(path))
        return false;
    // A zero side takes the size of one frame, so a default QRect() asks for the natural size.
    if (r.width() == 0)
        r.setWidth(m_btnImage->width() / 8);
    if (r.height() == 0)
        r.setHeight(m_btnImage->height() / 2);
    setFixedSize(r.size());
    m_imageRect = r;
    m_textRect = rect();
    return true;
}

void QCustomImageWidget::setImgBtnRect(QRect r)
{
    setFixedSize(r.size());
    m_imageRect = r;
    m_textRect = rect();
    repaint();
}

void QCustomImageWidget::setBtnText(QString text)
{
    m_text = text;
    repaint();
}

void QCustomImageWidget::setTextPOS(int x, int y)
{
    // Only the left and top edges move; right and bottom stay, so the rectangle changes size.
    m_textRect.setLeft(x);
    m_textRect.setTop(y);
}

void QCustomImageWidget::setTextColor(QColor color)
{
    m_textColor = m_normalColor = m_hoverColor = m_pressColor = m_disableColor = color;
}

void QCustomImageWidget::setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    // m_textColor is left alone here: paintEvent picks it from these four by state, though not
    // while checked or outside button mode.
    m_normalColor = normal;
    m_hoverColor = hover;
    m_pressColor = pressed;
    m_disableColor = disabled;
}

bool QCustomImageWidget::setBtnIcon(QString path, bool isSprite)
{
    if (!ClassicPaint::replacePixmap(m_iconPixmap, path))
        return false;
    m_bIconSprite = isSprite;
    repaint();
    return true;
}

void QCustomImageWidget::setCheckState(bool checked)
{
    m_bChecked = checked;
    repaint();
}

void QCustomImageWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        KitState::press(*this, m_btnState);
    QWidget::mousePressEvent(e);
}

void QCustomImageWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        KitState::release(*this, m_btnState);
    QWidget::mouseReleaseEvent(e);
}

void QCustomImageWidget::enterEvent(QEvent* e)
{
    if (m_bBtnMode)
        setCursor(Qt::PointingHandCursor);
    KitState::enter(*this, m_btnState);
    QWidget::enterEvent(e);
}

void QCustomImageWidget::leaveEvent(QEvent* e)
{
    KitState::leave(*this, m_btnState);
    QWidget::leaveEvent(e);
}

void QCustomImageWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        KitState::enabledChange(*this, m_btnState);
    QWidget::changeEvent(e);
}

void QCustomImageWidget::imageDrawRect(QPainter& painter, QRect target, QImage image)
{
    ClassicPaint::nineGrid(painter, target, image);
}

void QCustomImageWidget::iconDraw(QPainter& painter, QPixmap* pixmap)
{
    // An unset side takes the icon's own logical size.
    const QSize own = pixmap->size() / pixmap->devicePixelRatio();
    if (m_iconRect.width() == 0)
        m_iconRect.setWidth(own.width());
    if (m_iconRect.height() == 0)
        m_iconRect.setHeight(own.height());
    // The icon keeps its proportions and sits at the top left of its rectangle: 32 by 16 in the
    // default 24 by 24 is drawn as 24 by 12.
    const QSize fitted = own.scaled(m_iconRect.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(QRect(m_iconRect.topLeft(), fitted), *pixmap);
}

void QCustomImageWidget::paintEvent(QPaintEvent*)
{
    if (!m_btnImage)
        return;
    QPainter painter(this);
    if (m_imageRect.width() == 0 || m_imageRect.height() == 0)
        m_imageRect = rect();
    // k stays negative when no single frame applies; then the sprite is drawn whole and a sprite
    // icon is left out.
    int k = -1;
    if (!m_bBtnMode) {
        imageDrawRect(painter, m_imageRect, *m_btnImage);
    } else if (m_bChecked) {
        // Checked holds frame 2 whatever the mouse state, and the text keeps its last colour.
        k = 2;
    } else {
        k = ClassicPaint::frameOf(m_btnState, m_bOverState);
        if (k < 0) {
            painter.drawImage(QPoint(0, 0), *m_btnImage);
        } else {
            const QColor colors[4] = {m_normalColor, m_hoverColor, m_pressColor, m_disableColor};
            // m_btnState is the index, so it must stay within 0 to 3.
            m_textColor = colors[m_btnState];
        }
    }
    if (k >= 0)
        imageDrawRect(painter, m_imageRect, ClassicPaint::frame(*m_btnImage, k));

    if (m_iconPixmap) {
        if (!m_bIconSprite) {
            iconDraw(painter, m_iconPixmap);
        } else if (k >= 0) {
            const int w = m_iconPixmap->width() / 4;
            QPixmap part = m_iconPixmap->copy(k * w, 0, w, m_iconPixmap->height());
            // iconDraw divides the pixel size by this ratio, so the cut-out frame needs the same
            // one as the whole icon.
            part.setDevicePixelRatio(m_iconPixmap->devicePixelRatio());
            iconDraw(painter, &part);
        }
    }

    if (m_text.isEmpty())
        return;
    ClassicPaint::completeSymmetric(m_textRect, size());
    ClassicPaint::elidedText(painter, m_textRect, m_text,
                             ClassicPaint::textFont(painter.font(), m_fontFamily, m_textPixelSize),
                             m_textColor);
}
