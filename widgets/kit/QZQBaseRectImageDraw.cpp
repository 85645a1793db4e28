/*
 * Paints a background skin, an icon and a line of text onto a widget and tracks that widget's
 * mouse state. The host forwards its paint, mouse, enter, leave and change events; the mouse
 * handlers update btnState, and painting uses it to pick the sprite frame and the text colour.
 * State 0 is normal, 1 hover, 2 pressed and 3 disabled, and the same numbers index the frames.
 * Background and text follow the state in button mode, while the icon has its own switch. Without
 * a background image paintEvent() draws nothing, not even icon or text.
 */
#include "QZQBaseRectImageDraw.h"

#include "KitImages.h"
#include "QBaseImageDraw.h"

#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

struct QZQBaseRectImageDrawPrivate {
    // The host widget, not owned. It may be null, so the code tests it before use.
    QWidget* widget = nullptr;
    QImage bgImage;
    QImage iconImage;
    bool btnMode = false;
    // Default that iconDraw() resolves: width and height 0 mean the icon's own size, and top -1
    // means centred vertically.
    QRect iconRect = QRect(0, -1, 0, 0);
    bool iconBtnMode = false;
    QString drawText;
    bool textDrawable = true;
    qint16 marginLeft = 1;
    qint16 marginTop = 1;
    qint16 marginRight = 1;
    qint16 marginBottom = 1;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor curTextColor = QColor(0, 0, 0);
    QColor normalTextColor = QColor(0, 0, 0);
    QColor hoverTextColor = QColor(0, 0, 0);
    QColor pressTextColor = QColor(0, 0, 0);
    QColor disableTextColor = QColor(0, 0, 0);
    bool checkState = false;
    int btnState = 0;
};

QZQBaseRectImageDraw::QZQBaseRectImageDraw(QWidget* widget) : d(new QZQBaseRectImageDrawPrivate)
{
    d->widget = widget;
}

QZQBaseRectImageDraw::~QZQBaseRectImageDraw()
{
    delete d;
}

// The old image is dropped first, so a missing file returns false and leaves custom drawing off
// until another image is set.
bool QZQBaseRectImageDraw::setBackgroundImage(QString path)
{
    d->bgImage = QImage();
    if (!QFile::exists(path))
        return false;
    return setBackgroundImage(KitImages::sharedImage(path, 2));
}

// A null image is accepted, still returns true and turns custom drawing off.
bool QZQBaseRectImageDraw::setBackgroundImage(QImage image)
{
    d->bgImage = image;
    // Image pixels count double, so the skin covers half its pixel size in widget units. QImage
    // copies on write, so the caller's image keeps its own ratio.
    d->bgImage.setDevicePixelRatio(2);
    if (d->widget)
        d->widget->update();
    return true;
}

bool QZQBaseRectImageDraw::setRectIcon(QString path)
{
    d->iconImage = QImage();
    if (!QFile::exists(path))
        return false;
    return setRectIcon(KitImages::sharedImage(path, 2));
}

// Unlike the background setter this one refuses a null image: it returns false, with the former
// icon already removed.
bool QZQBaseRectImageDraw::setRectIcon(QImage image)
{
    d->iconImage = QImage();
    if (image.isNull())
        return false;
    d->iconImage = image;
    d->iconImage.setDevicePixelRatio(2);
    if (d->widget)
        d->widget->update();
    return true;
}

void QZQBaseRectImageDraw::setIconRect(QRect rect)
{
    d->iconRect = rect;
}

void QZQBaseRectImageDraw::setDrawText(QString text)
{
    if (text == d->drawText)
        return;
    d->drawText = text;
    if (d->widget)
        d->widget->update();
}

QString QZQBaseRectImageDraw::drawText() const
{
    return d->drawText;
}

void QZQBaseRectImageDraw::setAlignment(Qt::Alignment alignment)
{
    d->alignment = alignment;
    if (d->widget)
        d->widget->update();
}

Qt::Alignment QZQBaseRectImageDraw::alignment() const
{
    return d->alignment;
}
void QZQBaseRectImageDraw::setTextDrawable(bool on)
{
    d->textDrawable = on;
}
bool QZQBaseRectImageDraw::isTextDrawable() const
{
    return d->textDrawable;
}

// Margins are stored in 16 bits, so values must fit that range.
void QZQBaseRectImageDraw::setDrawTextMargins(int left, int top, int right, int bottom)
{
    d->marginLeft = qint16(left);
    d->marginTop = qint16(top);
    d->marginRight = qint16(right);
    d->marginBottom = qint16(bottom);
    if (d->widget)
        d->widget->update();
}

void QZQBaseRectImageDraw::setDrawTextMargins(const QMargins& m)
{
    setDrawTextMargins(m.left(), m.top(), m.right(), m.bottom());
}

QMargins QZQBaseRectImageDraw::drawTextMargins() const
{
    return QMargins(d->marginLeft, d->marginTop, d->marginRight, d->marginBottom);
}

void QZQBaseRectImageDraw::setTextColor(QColor color)
{
    setTextColor(color, color, color, color);
}

// Stores one colour per state without requesting a repaint; drawTextColor() chooses among them
// while painting.
void QZQBaseRectImageDraw::setTextColor(QColor normal, QColor hover, QColor pressed,
                                        QColor disabled)
{
    d->normalTextColor = normal;
    d->hoverTextColor = hover;
    d->pressTextColor = pressed;
    d->disableTextColor = disabled;
    d->curTextColor = normal;
}

void QZQBaseRectImageDraw::setCheckState(bool checked)
{
    d->checkState = checked;
}
void QZQBaseRectImageDraw::setIconBtnMode(bool on)
{
    d->iconBtnMode = on;
}
bool QZQBaseRectImageDraw::IsIconBtnMode() const
{
    return d->iconBtnMode;
}
void QZQBaseRectImageDraw::setBtnMode(bool on)
{
    d->btnMode = on;
}
bool QZQBaseRectImageDraw::isBtnMode() const
{
    return d->btnMode;
}
bool QZQBaseRectImageDraw::isCustomDraw() const
{
    return !d->bgImage.isNull();
}

// The order matters: icon and text lie on top of the background.
void QZQBaseRectImageDraw::paintEvent(QPaintEvent*)
{
    if (!d->widget || !isCustomDraw())
        return;
    QPainter painter(d->widget);
    drawBackgroundImage(painter);
    drawIcon(painter);
    drawRectText(painter);
}

void QZQBaseRectImageDraw::drawBackgroundImage(QPainter& painter)
{
    if (!d->widget || d->bgImage.isNull())
        return;
    const QRect whole(0, 0, d->widget->width(), d->widget->height());
    if (!d->btnMode) {
        QBaseImageDraw::drawBtnImageBg(painter, whole, d->bgImage, true);
        return;
    }
    // A checked button shows the pressed frame whatever its mouse state is, even when disabled.
    const int frame = d->checkState ? 2 : d->btnState;
    if (frame < 0 || frame > 3) {
        painter.drawImage(QPointF(0, 0), d->bgImage);
        return;
    }
    QImage image = KitImages::spriteFrame(d->bgImage, frame);
    QBaseImageDraw::drawBtnImageBg(painter, whole, image, true);
}

void QZQBaseRectImageDraw::drawIcon(QPainter& painter)
{
    if (d->iconImage.isNull())
        return;
    if (!d->iconBtnMode) {
        iconDraw(painter, &d->iconImage);
        return;
    }
    // Same choice as for the background, but an index outside 0 to 3 falls back to the normal
    // frame.
    int frame = d->checkState ? 2 : d->btnState;
    if (frame < 0 || frame > 3)
        frame = 0;
    QImage image = KitImages::spriteFrame(d->iconImage, frame);
    iconDraw(painter, &image);
}

void QZQBaseRectImageDraw::iconDraw(QPainter& painter, QImage* icon)
{
    if (!icon || icon->isNull() || !d->widget)
        return;
    // A reference, so the resolved size and position are written back to iconRect and later draws
    // start from them. For a 32 x 32 pixel icon in a widget 40 high, the default becomes 16 x 16
    // with top (40 - 16) / 2 = 12.
    QRect& r = d->iconRect;
    if (r.width() == 0)
        r.setWidth(icon->width() / 2);
    // Read before setTop() below, which moves the top edge alone and so changes the rectangle's
    // height.
    const int height = r.height() != 0 ? r.height() : icon->height() / 2;
    int top = r.top();
    if (top == -1)
        top = (d->widget->height() - height) / 2;
    r.setTop(top);
    r.setBottom(top + height - 1);
    // Scaled to twice the target size to match the pixel ratio of 2 set next. With the aspect
    // ratio kept, the icon may be smaller than its rectangle and then sits at the top left.
    QImage scaled =
        icon->scaled(2 * r.width(), 2 * height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    painter.drawImage(QPointF(r.left(), r.top()), scaled);
}

// Draws the text inside the margins and shortens it with an ellipsis at the right if it is too
// wide: a widget 100 wide with margins of 1 leaves 98. The painter's font is put back afterwards;
// the pen is not.
void QZQBaseRectImageDraw::drawRectText(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (d->drawText.isEmpty() || !d->textDrawable || !d->widget)
        return;
    const QFont saved = painter.font();
    painter.setFont(d->widget->font());
    painter.setPen(drawTextColor());
    const QRect r(d->marginLeft, d->marginTop, d->widget->width() - d->marginLeft - d->marginRight,
                  d->widget->height() - d->marginTop - d->marginBottom);
    const QString shown = painter.fontMetrics().elidedText(d->drawText, Qt::ElideRight, r.width());
    painter.drawText(r, int(d->alignment), shown);
    painter.setFont(saved);
}

QColor QZQBaseRectImageDraw::drawTextColor()
{
    // Outside button mode the mouse state has no effect on the colour.
    if (!d->btnMode)
        return d->normalTextColor;
    // Tested first so that a checked button gets the pressed colour along with the pressed frame.
    if (d->checkState)
        d->curTextColor = d->pressTextColor;
    else if (d->btnState == 1)
        d->curTextColor = d->hoverTextColor;
    else if (d->btnState == 2)
        d->curTextColor = d->pressTextColor;
    else if (d->btnState == 3)
        d->curTextColor = d->disableTextColor;
    else
        d->curTextColor = d->normalTextColor;
    return d->curTextColor;
}

bool QZQBaseRectImageDraw::isDisabled() const
{
    // Qt also sets this attribute when a parent widget is disabled.
    return d->widget && d->widget->testAttribute(Qt::WA_Disabled);
}

void QZQBaseRectImageDraw::repaintNow()
{
    // repaint() draws at once, whereas update() would wait for the event loop.
    if (d->widget)
        d->widget->repaint();
}

// Returns true just when a left press moves the button into the pressed state. A disabled widget
// or an already pressed button gives false and no repaint.
bool QZQBaseRectImageDraw::mousePressEventDraw(QMouseEvent* e)
{
    if (!d->widget || e->button() != Qt::LeftButton)
        return false;
    if (isDisabled()) {
        d->btnState = 3;
        return false;
    }
    if (d->btnState == 2)
        return false;
    d->btnState = 2;
    repaintNow();
    return true;
}

void QZQBaseRectImageDraw::mouseReleaseEventDraw(QMouseEvent* e)
{
    if (!d->widget || e->button() != Qt::LeftButton)
        return;
    if (isDisabled()) {
        d->btnState = 3;
        return;
    }
    // Goes back to normal rather than hover; the next enter event sets hover again.
    if (d->btnState == 2) {
        d->btnState = 0;
        repaintNow();
    }
}

void QZQBaseRectImageDraw::enterEventDraw(QEvent*)
{
    if (!d->widget)
        return;
    if (isDisabled()) {
        d->btnState = 3;
        return;
    }
    if (d->btnState != 1) {
        d->btnState = 1;
        repaintNow();
    }
}

void QZQBaseRectImageDraw::leaveEventDraw(QEvent*)
{
    if (!d->widget)
        return;
    if (isDisabled()) {
        d->btnState = 3;
        return;
    }
    // A pressed button keeps its frame when the pointer leaves; the release resets it.
    if (d->btnState == 1) {
        d->btnState = 0;
        repaintNow();
    }
}

// Picks the disabled or normal state when the widget's enabled state changes. It requests no
// repaint itself.
void QZQBaseRectImageDraw::changeEventDraw(QEvent* e)
{
    if (!d->widget || e->type() != QEvent::EnabledChange)
        return;
    d->btnState = isDisabled() ? 3 : 0;
}

void QZQBaseRectImageDraw::resetBtnState()
{
    d->btnState = 0;
    repaintNow();
}
