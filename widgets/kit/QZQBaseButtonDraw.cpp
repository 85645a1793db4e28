/*
 * Holds the state of a sprite-painted button and paints it: background, flicker, text, focus mark,
 * icon and count badge. The host passes its events in; mouse, enter, leave and enabled-change
 * events move btnState, which then picks the sprite frame and with it the text colour. The
 * handlers for press, release and move return whether the host should send its signal. Two timers,
 * run on the host button, swap the badge between its two looks and the flicker between two frames.
 * Custom painting depends on a non-null sprite.
 */
#include "QZQBaseButtonDraw.h"

#include "CountBadge.h"
#include "KitAccess.h"
#include "KitImages.h"
#include "QBaseImageDraw.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

struct QZQBaseButtonDrawPrivate {
    QImage buttonImage; // null when no sprite is set
    QImage iconImage;
    bool hasIcon = false;
    QRect iconRect;
    bool iconBtnMode = false;
    // Frame number: 0 normal, 1 hover, 2 pressed, 3 disabled. setBtnState takes any value; outside
    // 0 to 3 the background is the whole sprite.
    int btnState = 0;
    // While set, release, enter, leave and enabled changes do not touch btnState, and a checked
    // button is no longer forced to frame 2.
    bool staticState = false;
    bool textRectSet = false;
    QRect textRect;
    QColor curTextColor = QColor(0, 0, 0);
    // Horizontal offset of the last left press inside the button; moves and releases do not change
    // it, so a drag reports where it was grabbed.
    int mouseMapValue = 0;
    bool gridView = true;
    int tag = 0;
    QColor normalTextColor = QColor(0, 0, 0);
    QColor hoverTextColor = QColor(0, 0, 0);
    QColor pressTextColor = QColor(0, 0, 0);
    QColor disableTextColor = QColor(0, 0, 0);
    Qt::Alignment alignment = Qt::AlignCenter;
    bool focus = false;
    bool hover = false;
    QAbstractButton* button = nullptr;
    int tagPixelSize = 11;
    int itemCount = 0;
    // Corners are inclusive, so this is 20 by 20. A left of -1 puts the badge at the right edge, a
    // top of -1 at the top.
    QRect tagRect = QRect(QPoint(-1, -1), QPoint(18, 18));
    QString tagBgImage;
    QString tagBgAlternateImage;
    QColor tagBgColor = QColor(255, 120, 0);
    QColor tagBgAlternateColor = QColor(255, 120, 0);
    QColor tagTextColor = QColor(255, 255, 255);
    QColor tagTextAlternateColor = QColor(255, 255, 255);
    // 0 means that no timer runs; Qt gives running timers other ids.
    int alternateTimerId = 0;
    bool alternateEffect = false;
    int alternateInterval = 0;
    int alternatePhase = 0;
    bool flicker = false;
    int flickerTimerId = 0;
    int flickerInterval = 0;
    int flickerPhase = 0;
    bool enterIsChangeMouse = true;
    int doneSign = 0;
};

QZQBaseButtonDraw::QZQBaseButtonDraw(QAbstractButton* button) : d(new QZQBaseButtonDrawPrivate)
{
    d->button = button;
    if (button)
        d->textRect = QRect(0, 0, button->width(), button->height());
}

QZQBaseButtonDraw::~QZQBaseButtonDraw()
{
    delete d;
}

void QZQBaseButtonDraw::focusInEvent(QFocusEvent*)
{
    d->focus = true;
}
void QZQBaseButtonDraw::focusOutEvent(QFocusEvent*)
{
    d->focus = false;
}

bool QZQBaseButtonDraw::setButtonImage(QString path, bool gridView)
{
    if (!QFile::exists(path))
        return false;
    const QImage image = KitImages::sharedImage(path, 2);
    setButtonImage(&image, gridView, true);
    return true;
}

void QZQBaseButtonDraw::setButtonImage(const QImage* image, bool gridView, bool)
{
    // The sprite is always copied (cheap, implicitly shared): a caller's image is
    // neither kept by pointer nor changed.
    d->buttonImage = QImage();
    // A null image ends here with the sprite already cleared, so it turns custom painting off.
    if (!image || image->isNull())
        return;
    d->buttonImage = *image;
    d->buttonImage.setDevicePixelRatio(2);
    if (d->button) {
        // Four frames side by side at two pixels per logical one make the divisor 8: a sprite of
        // 320 by 56 gives a button of 40 by 28.
        d->button->resize(d->buttonImage.width() / 8, d->buttonImage.height() / 2);
        d->textRect = QRect(0, 0, d->button->width(), d->button->height());
    }
    d->gridView = gridView;
}

bool QZQBaseButtonDraw::setButtonImage(QImage& image, bool gridView)
{
    setButtonImage(&image, gridView, true);
    return true;
}

void QZQBaseButtonDraw::setGridView(bool gridView)
{
    d->gridView = gridView;
    if (d->button)
        d->button->update();
}

bool QZQBaseButtonDraw::isCustomDraw() const
{
    return !d->buttonImage.isNull();
}

void QZQBaseButtonDraw::setStaticState(bool frozen)
{
    d->staticState = frozen;
}
void QZQBaseButtonDraw::setBtnState(int state)
{
    d->btnState = state;
}
int QZQBaseButtonDraw::getBtnState() const
{
    return d->btnState;
}

void QZQBaseButtonDraw::setTextColor(QColor color)
{
    setTextColor(color, color, color, color);
}

void QZQBaseButtonDraw::setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    d->normalTextColor = normal;
    d->hoverTextColor = hover;
    d->pressTextColor = pressed;
    d->disableTextColor = disabled;
    d->curTextColor = normal;
}

QColor QZQBaseButtonDraw::currentDrawColor() const
{
    return d->curTextColor;
}
void QZQBaseButtonDraw::setAlignment(Qt::Alignment alignment)
{
    d->alignment = alignment;
}
Qt::Alignment QZQBaseButtonDraw::alignment() const
{
    return d->alignment;
}

void QZQBaseButtonDraw::setTextRect(QRect rect)
{
    d->textRect = rect;
    d->textRectSet = true;
    if (d->button)
        d->button->update();
}

QRect QZQBaseButtonDraw::textRect() const
{
    return d->textRect;
}

bool QZQBaseButtonDraw::setBtnIcon(QString path)
{
    return setBtnIcon(KitImages::sharedImage(path, 2));
}

bool QZQBaseButtonDraw::setBtnIcon(QImage image)
{
    d->iconImage = image;
    d->iconImage.setDevicePixelRatio(2);
    d->hasIcon = true;
    if (d->button)
        d->button->update();
    return true;
}

void QZQBaseButtonDraw::setIconRect(QRect rect)
{
    d->iconRect = rect;
    if (d->button)
        d->button->update();
}

void QZQBaseButtonDraw::setIconBtnMode(bool on)
{
    d->iconBtnMode = on;
}
bool QZQBaseButtonDraw::isIconbtnMode() const
{
    return d->iconBtnMode;
}

void QZQBaseButtonDraw::addItemCount()
{
    ++d->itemCount;
    if (d->alternateEffect && d->button) {
        // Restarting gives the new count a full interval, and killing the old timer first keeps it
        // from running on with its id lost.
        if (d->alternateTimerId)
            d->button->killTimer(d->alternateTimerId);
        d->alternateTimerId = d->button->startTimer(d->alternateInterval, Qt::CoarseTimer);
    }
    repaintNow();
}

void QZQBaseButtonDraw::resetCount()
{
    d->itemCount = 0;
    if (d->alternateTimerId && d->button)
        d->button->killTimer(d->alternateTimerId);
    d->alternateTimerId = 0;
    repaintNow();
}

int QZQBaseButtonDraw::itmeCount() const
{
    return d->itemCount;
}
void QZQBaseButtonDraw::setTagPixelSize(int size)
{
    d->tagPixelSize = size;
}
void QZQBaseButtonDraw::setTagRect(QRect rect)
{
    d->tagRect = rect;
}

void QZQBaseButtonDraw::setTagBgImage(QString normal, QString alternate)
{
    d->tagBgImage = normal;
    d->tagBgAlternateImage = alternate;
}

void QZQBaseButtonDraw::setTagBgAlternateColor(QColor normal, QColor alternate)
{
    d->tagBgColor = normal;
    d->tagBgAlternateColor = alternate;
}

void QZQBaseButtonDraw::setTagTextAlternateColor(QColor normal, QColor alternate)
{
    d->tagTextColor = normal;
    d->tagTextAlternateColor = alternate;
}

void QZQBaseButtonDraw::setAlternateEffect(bool on, int intervalMs)
{
    // Only stored here; the next addItemCount starts the timer.
    d->alternateEffect = on;
    d->alternateInterval = intervalMs;
}

void QZQBaseButtonDraw::startFlicker(int intervalMs)
{
    d->flickerInterval = intervalMs;
    d->flicker = true;
    if (!d->button)
        return;
    if (d->flickerTimerId)
        d->button->killTimer(d->flickerTimerId);
    d->flickerTimerId = d->button->startTimer(intervalMs, Qt::CoarseTimer);
}

void QZQBaseButtonDraw::stopFlicker()
{
    d->flicker = false;
    if (d->flickerTimerId && d->button)
        d->button->killTimer(d->flickerTimerId);
    d->flickerTimerId = 0;
}

void QZQBaseButtonDraw::setTag(int tag)
{
    d->tag = tag;
}
int QZQBaseButtonDraw::getTag() const
{
    return d->tag;
}
void QZQBaseButtonDraw::setDoneSign(int sign)
{
    d->doneSign = sign;
}
int QZQBaseButtonDraw::getDoneSign() const
{
    return d->doneSign;
}
void QZQBaseButtonDraw::setEnterIsChangeMouse(bool on)
{
    d->enterIsChangeMouse = on;
}
bool QZQBaseButtonDraw::getEnterIsChangeMouse() const
{
    return d->enterIsChangeMouse;
}
int QZQBaseButtonDraw::getMouseMapValue() const
{
    return d->mouseMapValue;
}

bool QZQBaseButtonDraw::isDisabled() const
{
    // Qt also sets this attribute when a parent widget is disabled.
    return d->button && d->button->testAttribute(Qt::WA_Disabled);
}

void QZQBaseButtonDraw::repaintNow()
{
    // repaint() paints at once, while update() would wait for the event loop; a pressed look thus
    // shows before the host emits its signal.
    if (d->button)
        d->button->repaint();
}

bool QZQBaseButtonDraw::mousePressEvent(QMouseEvent* e)
{
    if (!d->button || e->button() != Qt::LeftButton)
        return false;
    // Taken from the event's screen position: 512.4 rounds to 512, and a button starting at 500
    // gives 12.
    d->mouseMapValue =
        int(std::lround(e->screenPos().x())) - d->button->mapToGlobal(QPoint(0, 0)).x();
    if (isDisabled()) {
        d->btnState = 3;
        return false;
    }
    if (d->btnState != 2) {
        d->btnState = 2;
        repaintNow();
    }
    return true;
}

bool QZQBaseButtonDraw::mouseReleaseEvent(QMouseEvent* e)
{
    // A frozen button gives false, so the host sends no release signal and the state left by the
    // press stays.
    if (!d->button || e->button() != Qt::LeftButton || d->staticState)
        return false;
    if (isDisabled()) {
        d->btnState = 3;
        return false;
    }
    if (d->btnState == 2) {
        // QZQBaseButton calls this before Qt handles the release, so isChecked() still has the
        // value from before this click toggles it.
        d->btnState = d->button->isChecked() ? 1 : 0;
        repaintNow();
    }
    return true;
}

bool QZQBaseButtonDraw::mouseMoveEvent(QMouseEvent*)
{
    return d->btnState == 2;
}

void QZQBaseButtonDraw::enterEvent(QEvent*)
{
    if (d->staticState)
        return;
    if (isDisabled()) {
        d->btnState = 3;
        return;
    }
    d->hover = true;
    // Replaces a pressed state as well: 2 becomes 1, after which moves no longer count as a drag.
    if (d->btnState != 1) {
        d->btnState = 1;
        repaintNow();
    }
}

void QZQBaseButtonDraw::leaveEvent(QEvent*)
{
    if (d->staticState)
        return;
    if (isDisabled()) {
        d->btnState = 3;
        return;
    }
    d->hover = false;
    // Undoes hover only; a pressed state stays, so moves still count as a drag.
    if (d->btnState == 1) {
        d->btnState = 0;
        repaintNow();
    }
}

void QZQBaseButtonDraw::changeEvent(QEvent* e)
{
    if (e->type() != QEvent::EnabledChange || d->staticState || !d->button)
        return;
    // Enabling starts from normal, even with the cursor over the button; hover comes back with the
    // next enter event.
    d->btnState = isDisabled() ? 3 : 0;
}

void QZQBaseButtonDraw::timerEvent(QTimerEvent* e)
{
    // An id of 0 would match a timer field that stands for no timer.
    if (e->timerId() == 0)
        return;
    if (e->timerId() == d->alternateTimerId)
        d->alternatePhase = 1 - d->alternatePhase;
    else if (e->timerId() == d->flickerTimerId)
        d->flickerPhase = 1 - d->flickerPhase;
    else
        return;
    if (d->button)
        d->button->update();
}

void QZQBaseButtonDraw::paintEvent(QPaintEvent*)
{
    if (!d->button || !isCustomDraw())
        return;
    QPainter painter(d->button);
    // The background comes first because it picks the colour that the text uses and would cover
    // whatever was painted before it; the badge comes last to lie over the icon.
    DrawBackground(painter);
    DrawFlicker(painter);
    DrawButtonText(painter);
    DrawFocus(painter);
    DrawIcon(painter);
    DrawDigitalTag(painter);
}

void QZQBaseButtonDraw::DrawBackground(QPainter& painter)
{
    if (!isCustomDraw())
        return;
    const QRect whole(0, 0, d->button->width(), d->button->height());
    int frame = d->btnState;
    // A checked button shows the pressed frame whatever its state, disabled included.
    if (!d->staticState && d->button->isChecked())
        frame = 2;
    if (frame < 0 || frame > 3) {
        painter.drawImage(QPointF(0, 0), d->buttonImage);
        return;
    }
    const QColor colors[4] = {d->normalTextColor, d->hoverTextColor, d->pressTextColor,
                              d->disableTextColor};
    d->curTextColor = colors[frame];
    QImage image = KitImages::spriteFrame(d->buttonImage, frame);
    QBaseImageDraw::drawBtnImageBg(painter, whole, image, d->gridView);
}

void QZQBaseButtonDraw::DrawFlicker(QPainter& painter)
{
    if (!d->flicker || !isCustomDraw())
        return;
    // Painted over the background: phase 1 shows the hover frame, phase 0 the pressed one. The
    // text colour stays that of the background's frame.
    QImage image = KitImages::spriteFrame(d->buttonImage, d->flickerPhase == 1 ? 1 : 2);
    QBaseImageDraw::drawBtnImageBg(painter, QRect(0, 0, d->button->width(), d->button->height()),
                                   image, d->gridView);
}

void QZQBaseButtonDraw::DrawButtonText(QPainter& painter)
{
    const QString text = d->button->text();
    if (text.isEmpty())
        return;
    const QFont saved = painter.font();
    painter.setFont(d->button->font());
    painter.setPen(d->curTextColor);
    QRect r;
    if (!d->textRectSet) {
        r = QRect(0, 0, d->button->width(), d->button->height());
    } else {
        if (d->textRect.width() == 0)
            d->textRect.setRight(d->textRect.left() + d->button->width() - d->iconRect.right() - 2);
        // A height of 0 stretches the rectangle to the button's bottom edge, inclusive and
        // therefore height - 1. The result is stored, so later paints reuse it until setTextRect.
        if (d->textRect.height() == 0)
            d->textRect.setBottom(d->button->height() - 1);
        r = d->textRect;
    }
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    painter.drawText(r, int(d->alignment), shown);
    painter.setFont(saved);
}

void QZQBaseButtonDraw::DrawFocus(QPainter& painter)
{
    if (d->focus)
        KitAccess::drawFocus(painter, d->button);
}

void QZQBaseButtonDraw::DrawIcon(QPainter& painter)
{
    if (!d->hasIcon)
        return;
    if (!d->iconBtnMode) {
        placeIcon(painter, d->iconImage);
        return;
    }
    // In this mode the icon is a sprite too and follows the button's frame; a state outside 0 to 3
    // falls back to the normal frame, where the background would draw the whole sprite.
    int frame = d->btnState;
    if (!d->staticState && d->button->isChecked())
        frame = 2;
    else if (frame < 0 || frame > 3)
        frame = 0;
    placeIcon(painter, KitImages::spriteFrame(d->iconImage, frame));
}

void QZQBaseButtonDraw::placeIcon(QPainter& painter, const QImage& icon)
{
    // A reference: the resolved size and position are written back, so later paints reuse them
    // until setIconRect is called.
    QRect& r = d->iconRect;
    const int width = r.width() > 0 ? r.width() : icon.width() / 2;
    const int height = r.height() > 0 ? r.height() : icon.height() / 2;
    // -1 centres: an icon 16 wide in a button of 100 starts at (100 - 16) / 2 = 42.
    int left = r.left() == -1 ? (d->button->width() - width) / 2 : r.left();
    int top = r.top() == -1 ? (d->button->height() - height) / 2 : r.top();
    r = QRect(left, top, width, height);
    if (icon.isNull() || width <= 0 || height <= 0)
        return;
    // Scaled to two pixels per logical one, keeping its shape: a 64 by 32 icon in a 16 by 16 box
    // becomes 32 by 16 pixels, drawn 16 by 8 from the box's top left.
    QImage scaled =
        icon.scaled(2 * width, 2 * height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    painter.drawImage(QPointF(left, top), scaled);
}

void QZQBaseButtonDraw::DrawDigitalTag(QPainter& painter)
{
    if (d->itemCount <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // With the default rectangle a button 80 wide gets its badge at 80 - 20 = 60.
    const int left =
        d->tagRect.left() == -1 ? d->button->width() - d->tagRect.width() : d->tagRect.left();
    const int top = d->tagRect.top() == -1 ? 0 : d->tagRect.top();
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Tahoma"));
    // From a count of 100 on the font is 2 pixels smaller: 11 becomes 9. The floor of 1 is there
    // because Qt wants a pixel size above 0.
    font.setPixelSize(d->itemCount < 100 ? d->tagPixelSize : std::max(1, d->tagPixelSize - 2));
    painter.setFont(font);
    const QString text = CountBadge::text(d->itemCount);
    const QRect circle(left, top, d->tagRect.width(), d->tagRect.height());
    const QRect badge = CountBadge::outline(circle, text, font);
    const bool alternate = d->alternateEffect && d->alternatePhase == 1;
    // One image name is enough to leave the colours unused; a phase whose image does not load gets
    // the text without a background.
    if (!d->tagBgImage.isEmpty() || !d->tagBgAlternateImage.isEmpty()) {
        const QImage image(alternate ? d->tagBgAlternateImage : d->tagBgImage);
        if (!image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            CountBadge::drawImage(painter, badge, image);
        }
    } else {
        const QColor color = alternate ? d->tagBgAlternateColor : d->tagBgColor;
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        // An outline other than the circle is drawn as a pill, with half the height as the corner
        // radius: 20 high gives 10.
        if (badge == circle)
            painter.drawEllipse(badge);
        else
            painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
    }
    painter.setPen(alternate ? d->tagTextAlternateColor : d->tagTextColor);
    CountBadge::drawText(painter, badge, text);
}
