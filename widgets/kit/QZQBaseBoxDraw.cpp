/*
 * Paints a check box or radio button for a host that forwards its paint event: first the check
 * picture for the current state, then the icon, the text and the focus mark. Painting happens only
 * after setCheckImage has stored a checked and an unchecked picture. Pictures hold two device
 * pixels per logical one. The check rectangle set there also fixes where the text starts, and a
 * zero width or height in the text and icon rectangles means that painting works it out.
 */
#include "QZQBaseBoxDraw.h"

#include "KitAccess.h"
#include "KitImages.h"
#include "QBaseImageDraw.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

#include <algorithm>

struct QZQBaseBoxDrawPrivate {
    QImage checkedImage;
    QImage uncheckedImage;
    QImage partialImage;
    // Turns custom painting on; set when both a checked and an unchecked picture were passed, even
    // if one of them is a null image.
    bool hasChecked = false;
    bool hasPartial = false;
    QImage iconImage;
    QRect iconRect;
    QRect checkRect;
    QRect textRect;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QAbstractButton* button = nullptr;
    QZQBaseBoxDraw::enumBoxType boxType = QZQBaseBoxDraw::CheckBoxType;
    // With it, a picture holds two frames side by side: enabled on the left, disabled on the
    // right.
    bool hasDisabledFrame = true;
    QVariant data;
    bool bgFillMode = false;
};

QZQBaseBoxDraw::QZQBaseBoxDraw(QAbstractButton* button, enumBoxType type)
    : d(new QZQBaseBoxDrawPrivate)
{
    d->button = button;
    d->boxType = type;
}

QZQBaseBoxDraw::~QZQBaseBoxDraw()
{
    delete d;
}

void QZQBaseBoxDraw::setCheckImage(QString checked, QString unchecked, QString partial, bool unused,
                                   bool withDisabledFrame)
{
    if (!QFile::exists(checked))
        return;
    const QImage checkedImage(checked);
    const QImage uncheckedImage(unchecked);
    const QImage partialImage = partial.isEmpty() ? QImage() : QImage(partial);
    setCheckImage(&checkedImage, &uncheckedImage, partial.isEmpty() ? nullptr : &partialImage,
                  unused, withDisabledFrame, true);
}

void QZQBaseBoxDraw::setCheckImage(const QImage* checked, const QImage* unchecked,
                                   const QImage* partial, bool, bool withDisabledFrame, bool)
{
    if (!d->button)
        return;
    // Cleared before the pointers are tested, so a null checked or unchecked pointer switches
    // custom painting off.
    d->checkedImage = QImage();
    d->uncheckedImage = QImage();
    d->partialImage = QImage();
    d->hasChecked = false;
    d->hasPartial = false;
    if (!checked || !unchecked)
        return;
    d->checkedImage = *checked;
    d->uncheckedImage = *unchecked;
    d->hasChecked = true;
    if (partial) {
        d->partialImage = *partial;
        d->hasPartial = true;
    }
    d->checkedImage.setDevicePixelRatio(2);
    d->uncheckedImage.setDevicePixelRatio(2);
    d->partialImage.setDevicePixelRatio(2);
    d->hasDisabledFrame = withDisabledFrame;
    // Logical size of one frame, taken from the checked picture alone: 72 by 36 pixels with a
    // disabled half give 72 / 2 / 2 = 18 wide and 36 / 2 = 18 high.
    const int width = d->checkedImage.width() / (withDisabledFrame ? 2 : 1) / 2;
    const int height = d->checkedImage.height() / 2;
    d->checkRect = QRect(0, d->checkRect.top(), width, height);
    if (d->button->height() < d->checkRect.height())
        d->button->resize(d->button->width(), d->checkRect.height());
    // setLeft() keeps the right edge and so changes the width; the width has to be zeroed after it
    // for DrawCheckText to stretch the text.
    d->textRect.setLeft(width + 5);
    d->textRect.setWidth(0);
    d->button->update();
}

void QZQBaseBoxDraw::setBtnIcon(QString path)
{
    if (!QFile::exists(path))
        return;
    d->iconImage = KitImages::sharedImage(path, 2);
}

void QZQBaseBoxDraw::setIconRect(QRect rect)
{
    d->iconRect = rect;
}
void QZQBaseBoxDraw::setTextRect(QRect rect)
{
    d->textRect = rect;
}
void QZQBaseBoxDraw::setAlignment(Qt::Alignment alignment)
{
    d->alignment = alignment;
}
Qt::Alignment QZQBaseBoxDraw::alignment() const
{
    return d->alignment;
}
void QZQBaseBoxDraw::setData(const QVariant& data)
{
    d->data = data;
}
QVariant QZQBaseBoxDraw::getData() const
{
    return d->data;
}
void QZQBaseBoxDraw::setBgFillMode(bool on)
{
    d->bgFillMode = on;
}
bool QZQBaseBoxDraw::isCustomDraw() const
{
    return d->hasChecked;
}

void QZQBaseBoxDraw::adjustSize()
{
    if (!d->button)
        return;
    const QString text = d->button->text();
    const QFontMetrics metrics(d->button->font());
    // Rounded up: a text one fraction of a pixel too wide would be elided.
    const int textWidth = qCeil(QFontMetricsF(d->button->font()).horizontalAdvance(text));
    // A check 18 wide with a 60-pixel text gives 18 + 5 + 60 = 83, with the same gap of 5 that
    // setCheckImage leaves.
    const int width = d->checkRect.width() + (text.isEmpty() ? 0 : 5) + textWidth;
    const int height = std::max(d->checkRect.height(), metrics.height());
    d->button->resize(width, height);
    // Makes the next paint fit the text to the new button width.
    d->textRect.setWidth(0);
}

void QZQBaseBoxDraw::paintEvent(QPaintEvent*)
{
    if (!d->button || !isCustomDraw())
        return;
    QPainter painter(d->button);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DrawCheckImage(painter);
    DrawIconImage(painter);
    DrawCheckText(painter);
    KitAccess::drawFocus(painter, d->button);
}

void QZQBaseBoxDraw::DrawCheckImage(QPainter& painter)
{
    // A copy, so a top of 0 or less centres the check anew at every paint: 18 high in a button of
    // 24 gives a top of 3.
    QRect target = d->checkRect;
    if (target.top() <= 0)
        target.moveTop((d->button->height() - target.height()) / 2);
    const QImage* picture = nullptr;
    if (d->boxType == RadioButtonType) {
        picture = d->button->isChecked() ? &d->checkedImage : &d->uncheckedImage;
    } else {
        auto* box = qobject_cast<QCheckBox*>(d->button);
        // Other buttons have no third state. A partial state without its own picture leaves the
        // check undrawn.
        const Qt::CheckState state =
            box ? box->checkState() : (d->button->isChecked() ? Qt::Checked : Qt::Unchecked);
        if (state == Qt::Unchecked)
            picture = &d->uncheckedImage;
        else if (state == Qt::PartiallyChecked)
            picture = d->hasPartial ? &d->partialImage : nullptr;
        else
            picture = &d->checkedImage;
    }
    if (!picture || picture->isNull())
        return;
    QImage frame = *picture;
    if (d->hasDisabledFrame) {
        const int half = picture->width() / 2;
        frame = picture->copy(d->button->isEnabled() ? 0 : half, 0, half, picture->height());
        frame.setDevicePixelRatio(2);
    }
    if (d->bgFillMode) {
        QBaseImageDraw::drawBtnImageBg(
            painter, QRect(0, 0, d->button->width(), d->button->height()), frame, true);
        return;
    }
    painter.drawImage(QRectF(target), frame);
}

void QZQBaseBoxDraw::DrawIconImage(QPainter& painter)
{
    if (d->iconImage.isNull())
        return;
    const int iw = d->iconImage.width() / 2;
    const int ih = d->iconImage.height() / 2;
    // A missing side takes the icon's logical size and is stored, so it holds for later icons
    // until setIconRect.
    if (d->iconRect.width() == 0)
        d->iconRect.setWidth(iw);
    if (d->iconRect.height() == 0)
        d->iconRect.setHeight(ih);
    QBaseImageDraw::drawImage(painter, d->iconRect, QRect(0, 0, iw, ih), d->iconImage);
}

void QZQBaseBoxDraw::DrawCheckText(QPainter& painter)
{
    const QString text = d->button->text();
    if (text.isEmpty())
        return;
    const QFont saved = painter.font();
    painter.setFont(d->button->font());
    QPalette::ColorGroup group = QPalette::Active;
    if (!d->button->isEnabled())
        group = QPalette::Disabled;
    else if (!d->button->isActiveWindow())
        group = QPalette::Inactive;
    painter.setPen(d->button->palette().color(group, QPalette::WindowText));
    // QRect's right edge is inclusive: from left 23 in a button 120 wide it becomes 119, a width
    // of 97. The result is stored and holds until something sets the width to 0 again.
    if (d->textRect.width() == 0)
        d->textRect.setRight(d->button->width() - 1);
    if (d->textRect.height() == 0)
        d->textRect.setBottom(d->button->height() - 1);
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, d->textRect.width());
    painter.drawText(d->textRect, int(d->alignment), shown);
    painter.setFont(saved);
}
