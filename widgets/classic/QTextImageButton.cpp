/*
 * Draws a push button entirely from a sprite, a painted text and an optional icon, leaving Qt the
 * click handling. Mouse, hover and enabled changes feed m_btnState through KitState, and
 * paintEvent turns that state, the checked flag and the over flag into a frame and a text colour.
 * The image setters reset the text rectangle to the whole button, so a text position or rectangle
 * has to be set after them. The text lives in m_text, not in QPushButton's own text, which
 * paintEvent does not read.
 */
#include "QTextImageButton.h"

#include "ClassicPaint.h"
#include "KitAccess.h"
#include "KitState.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

QTextImageButton::QTextImageButton(QWidget* parent) : QPushButton(parent) {}

QTextImageButton::~QTextImageButton()
{
    delete m_btnImage;
    delete m_iconPixmap;
}

bool QTextImageButton::replaceSprite(const QString& path)
{
    return ClassicPaint::replaceImage(m_btnImage, path);
}

bool QTextImageButton::setBtnImage(QString path)
{
    if (!replaceSprite(path))
        return false;
    // Four frames side by side at two pixels per logical pixel: a 640x50 sprite gives an 80x25
    // button.
    setFixedSize(m_btnImage->width() / 8, m_btnImage->height() / 2);
    // Taken after the resize, since rect() must already have the new size.
    m_textRect = rect();
    return true;
}

bool QTextImageButton::setBtnImageAndText(QString path, QString text, int pixelSize)
{
    if (!setBtnImage(path))
        return false;
    m_text = text;
    setAccessibleName(text); // the text is painted, so Qt does not know it
    m_textPixelSize = pixelSize;
    return true;
}

bool QTextImageButton::setBtnImageForRect(QString path, QRect r)
{
    if (!replaceSprite(path))
        return false;
    // An r without width or height asks for the sprite's natural size and leaves m_imageRect as it
    // was; otherwise r sizes the button and its origin shifts the sprite inside it.
    if (r.width() == 0 || r.height() == 0) {
        setFixedSize(m_btnImage->width() / 8, m_btnImage->height() / 2);
    } else {
        setFixedSize(r.size());
        m_imageRect = r;
    }
    m_textRect = rect();
    return true;
}

void QTextImageButton::setImgBtnRect(QRect r)
{
    setFixedSize(r.size());
    m_imageRect = r;
    m_textRect = rect();
    repaint();
}

void QTextImageButton::setGridView(bool on)
{
    m_bGridView = on;
    repaint();
}

void QTextImageButton::setBtnText(QString text)
{
    m_text = text;
    setAccessibleName(text); // the text is painted, so Qt does not know it
    repaint();
}

void QTextImageButton::setTextPOS(int x, int y)
{
    // Only the left and top edges move, so the rectangle shrinks: (10, 5) on an 80x25 button
    // leaves 70x20 for the text. No repaint follows.
    m_textRect.setLeft(x);
    m_textRect.setTop(y);
}

void QTextImageButton::setCheckState(bool checked)
{
    m_bChecked = checked;
    repaint();
}

void QTextImageButton::seedChick()
{
    click();
}

void QTextImageButton::setTextColor(QColor color)
{
    m_textColor = m_normalColor = m_hoverColor = m_pressColor = m_disableColor = color;
}

void QTextImageButton::setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    m_normalColor = normal;
    m_hoverColor = hover;
    m_pressColor = pressed;
    m_disableColor = disabled;
}

bool QTextImageButton::setBtnIcon(QString path)
{
    if (!ClassicPaint::replacePixmap(m_iconPixmap, path, 1))
        return false;
    repaint();
    return true;
}

void QTextImageButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        KitState::press(*this, m_btnState);
    QAbstractButton::mousePressEvent(e);
}

void QTextImageButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        KitState::release(*this, m_btnState);
    QAbstractButton::mouseReleaseEvent(e);
}

void QTextImageButton::enterEvent(QEvent* e)
{
    setCursor(Qt::PointingHandCursor);
    KitState::enter(*this, m_btnState);
    QWidget::enterEvent(e);
}

void QTextImageButton::leaveEvent(QEvent* e)
{
    KitState::leave(*this, m_btnState);
    QWidget::leaveEvent(e);
}

void QTextImageButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        KitState::enabledChange(*this, m_btnState);
    QAbstractButton::changeEvent(e);
}

void QTextImageButton::imageDrawRect(QPainter& painter, QRect target, QImage image)
{
    if (m_bGridView) {
        ClassicPaint::nineGrid(painter, target, image);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
}

void QTextImageButton::paintEvent(QPaintEvent*)
{
    if (!m_btnImage)
        return;
    QPainter painter(this);
    // An unset target is filled from the widget's size on the first paint with a sprite and kept
    // from then on.
    if (m_imageRect.width() == 0 || m_imageRect.height() == 0)
        m_imageRect = rect();
    // A checked button shows frame 2 in the pressed colour whatever the mouse does.
    int k = 2;
    if (m_bChecked) {
        m_textColor = m_pressColor;
    } else {
        k = ClassicPaint::frameOf(m_btnState, m_bOverState);
        if (k >= 0) {
            // The colour follows m_btnState, which must be 0 to 3, even where frameOf answers
            // another frame. A negative frame leaves the last colour in place and draws the whole
            // sprite from the corner.
            const QColor colors[4] = {m_normalColor, m_hoverColor, m_pressColor, m_disableColor};
            m_textColor = colors[m_btnState];
        }
    }
    if (k < 0)
        painter.drawImage(QPoint(0, 0), *m_btnImage);
    else
        imageDrawRect(painter, m_imageRect, ClassicPaint::frame(*m_btnImage, k));

    if (m_iconPixmap) {
        if (m_iconRect.width() == 0)
            m_iconRect.setWidth(m_iconPixmap->width());
        if (m_iconRect.height() == 0)
            m_iconRect.setHeight(m_iconPixmap->height());
        // A 48x24 icon in the default 24x24 rectangle becomes 24x12 and sits at its top left, not
        // centred.
        const QPixmap icon =
            m_iconPixmap->scaled(m_iconRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(m_iconRect.topLeft(), icon);
    }

    // Comes before the empty-text return, so a button without text gets the call too.
    KitAccess::drawFocus(painter, this);
    if (m_text.isEmpty())
        return;
    // A text rectangle set before the button had a size is completed like an unset one.
    ClassicPaint::completeSymmetric(m_textRect, size());
    const QFont font = ClassicPaint::textFont(painter.font(), m_fontFamily, m_textPixelSize,
                                              m_bFontBold ? QFont::Bold : QFont::Normal);
    ClassicPaint::elidedText(painter, m_textRect, m_text, font, m_textColor);
}

bool QTextImageButton::event(QEvent* e)
{
    KitAccess::nameFromToolTip(this, e);
    return QPushButton::event(e);
}
