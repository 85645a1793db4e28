/*
 * Paints header sections from pixmaps and keeps a real check box widget on top of one of them. The
 * setters store their values in the private struct, and paintSection reads them at the next paint;
 * it also places the box, since the section's rectangle is known there. Mouse handlers track the
 * pressed section and switch clicking off over unsortable columns before the base class acts.
 * Clicks on the box leave as checkChange, while OnStateChanged brings a model's summary back into
 * the box.
 */
#include "QCheckHeaderView.h"

#include "QZQCheckBox.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

// Owns the pixmaps; the check box is a child of the header, so Qt's parent ownership destroys it.
struct QCheckHeaderViewPrivate {
    QPixmap* m_pBackground = nullptr;
    QPixmap* m_pSlip = nullptr;
    QPixmap* m_pSelBackground = nullptr;
    QPixmap* m_pOrderUp = nullptr;
    QPixmap* m_pOrderDown = nullptr;
    QColor m_textColor{0, 0, 0};
    QZQCheckBox* m_pCheckBox = nullptr;
    int m_nCheckX = 5;
    // -1 centres the box vertically in the section.
    int m_nCheckY = -1;
    int m_nCheckColumn = 0;
    // Logical index of the section held down, or -1 when none is.
    int m_nPressedSection = -1;
    // Logical columns whose click must not sort; a column missing from the list is sortable.
    QList<int> m_unsortable;
    int m_nOrderRightWidth = 3;

    ~QCheckHeaderViewPrivate()
    {
        delete m_pBackground;
        delete m_pSlip;
        delete m_pSelBackground;
        delete m_pOrderUp;
        delete m_pOrderDown;
    }
};

namespace
{

// Replaces *slot with the picture at path (none when the file is missing); true when
// the new picture has a width.
bool loadPixmap(QPixmap*& slot, const QString& path)
{
    // The slot is emptied before the path is checked, so a failed load also loses the earlier
    // picture.
    delete slot;
    slot = nullptr;
    if (QFile::exists(path))
        slot = new QPixmap(path);
    // A file that exists but cannot be decoded leaves a null pixmap of width 0 in the slot and
    // gives false.
    return slot && slot->width() > 0;
}

} // namespace

QCheckHeaderView::QCheckHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), d(new QCheckHeaderViewPrivate)
{
    setStretchLastSection(true);
    InitControls();
}

QCheckHeaderView::~QCheckHeaderView()
{
    delete d;
}

void QCheckHeaderView::InitControls()
{
    d->m_pCheckBox = new QZQCheckBox(this);
    d->m_pCheckBox->adjustSize();
    d->m_pCheckBox->show();
    // clicked comes from user clicks and not from setCheckState, so setting the state in code
    // sends no checkChange.
    connect(d->m_pCheckBox, &QZQCheckBox::clicked, this, &QCheckHeaderView::OnClickCheckBox);
}

bool QCheckHeaderView::setBackgroundImage(QString path)
{
    const bool loaded = loadPixmap(d->m_pBackground, path);
    if (loaded)
        setFixedHeight(d->m_pBackground->height());
    return loaded;
}

bool QCheckHeaderView::setSlipImage(QString path)
{
    return loadPixmap(d->m_pSlip, path);
}

bool QCheckHeaderView::setSelBackgroundImage(QString path)
{
    return loadPixmap(d->m_pSelBackground, path);
}

bool QCheckHeaderView::setOrderFlagsImage(QString path)
{
    // Dropped first, so that a failed load leaves neither arrow instead of a stale descending one.
    delete d->m_pOrderDown;
    d->m_pOrderDown = nullptr;
    if (!loadPixmap(d->m_pOrderUp, path))
        return false;
    // Flipped top to bottom only; left and right stay as they are.
    d->m_pOrderDown =
        new QPixmap(QPixmap::fromImage(d->m_pOrderUp->toImage().mirrored(false, true)));
    d->m_pOrderUp->setDevicePixelRatio(2);
    d->m_pOrderDown->setDevicePixelRatio(2);
    return d->m_pOrderDown->width() > 0;
}

void QCheckHeaderView::setTextColor(QColor color)
{
    d->m_textColor = color;
}
QColor QCheckHeaderView::getTextColor() const
{
    return d->m_textColor;
}
void QCheckHeaderView::setCheckVisable(bool visible)
{
    d->m_pCheckBox->setVisible(visible);
}
bool QCheckHeaderView::getCheckVisable() const
{
    // isVisible is also false while the header or a window above it is hidden, even if the box was
    // never hidden itself.
    return d->m_pCheckBox->isVisible();
}
void QCheckHeaderView::setCheckboxEnable(bool enabled)
{
    d->m_pCheckBox->setEnabled(enabled);
}
bool QCheckHeaderView::checkboxEnable() const
{
    return d->m_pCheckBox->isEnabled();
}
void QCheckHeaderView::setTristate(bool tristate)
{
    d->m_pCheckBox->setTristate(tristate);
}
bool QCheckHeaderView::isTristate() const
{
    return d->m_pCheckBox->isTristate();
}
void QCheckHeaderView::setCheckState(Qt::CheckState state)
{
    d->m_pCheckBox->setCheckState(state);
}
Qt::CheckState QCheckHeaderView::getCheckState() const
{
    return d->m_pCheckBox->checkState();
}
QZQCheckBox* QCheckHeaderView::checkBox() const
{
    return d->m_pCheckBox;
}

void QCheckHeaderView::setCheckImage(QString checked, QString unchecked, QString partial)
{
    d->m_pCheckBox->setCheckImage(checked, unchecked, partial, false);
    // The box's width sets the text indent and its height the centring in paintSection, so its
    // size must follow the new pictures.
    d->m_pCheckBox->adjustSize();
}

void QCheckHeaderView::setCheckPos(int x, int y)
{
    d->m_nCheckX = x;
    d->m_nCheckY = y;
}

void QCheckHeaderView::setCheckInColumn(int column)
{
    d->m_nCheckColumn = column;
    updateSection(column);
}

void QCheckHeaderView::setSortEnable(int column, bool enabled)
{
    if (!enabled) {
        // Keeps the list free of duplicates; removeOne takes out a single entry, so a second one
        // would leave the column unsortable.
        if (!d->m_unsortable.contains(column))
            d->m_unsortable.append(column);
    } else {
        d->m_unsortable.removeOne(column);
    }
}

bool QCheckHeaderView::sortEnable(int column) const
{
    return !d->m_unsortable.contains(column);
}

void QCheckHeaderView::setOrderRightWidth(int width)
{
    d->m_nOrderRightWidth = width;
}

void QCheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Without a background picture the style draws the section, and the custom text, arrow and box
    // placement below are skipped.
    if (!d->m_pBackground) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPixmap* background = d->m_pSelBackground && logicalIndex == d->m_nPressedSection
                                    ? d->m_pSelBackground
                                    : d->m_pBackground;
    painter->drawPixmap(rect, *background);
    // rect.right() is the last column inside the section, hence the + 1: in a section spanning 0
    // to 99, a separator 2 wide starts at 98.
    if (d->m_pSlip)
        painter->drawPixmap(rect.right() - d->m_pSlip->width() + 1,
                            rect.top() + (rect.height() - d->m_pSlip->height()) / 2, *d->m_pSlip);

    QZQCheckBox* box = d->m_pCheckBox;
    // isHidden tells whether the box itself was hidden, regardless of whether its parents are on
    // screen.
    const bool boxShown = logicalIndex == d->m_nCheckColumn && !box->isHidden();
    QRect textRect = rect.adjusted(10, 0, -10, 0);
    // With the default offset of 5 and a box 16 wide, the text starts 31 pixels into the section.
    if (boxShown)
        textRect.setLeft(rect.left() + d->m_nCheckX + box->width() + 10);
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                : QString();
    painter->setPen(d->m_textColor);
    painter->setFont(font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && d->m_pOrderUp) {
        const QPixmap* arrow = sortIndicatorOrder() == Qt::DescendingOrder && d->m_pOrderDown
                                   ? d->m_pOrderDown
                                   : d->m_pOrderUp;
        // The arrow's size is in image pixels, twice the drawn size. A 16x10 arrow with the
        // default gap of 3 is drawn 9 wide from rect.right() - 11, which leaves 3 columns free at
        // its right.
        const int aw = arrow->width();
        const int ah = arrow->height();
        painter->drawPixmap(QRect(rect.right() - d->m_nOrderRightWidth - aw / 2,
                                  rect.top() + (rect.height() - ah / 2) / 2, aw / 2 + 1, ah / 2),
                            *arrow);
    }
    painter->restore();

    // Runs for a hidden box too, so it is already in place when shown. A section 30 high centres a
    // box of 16 at y 7.
    if (logicalIndex == d->m_nCheckColumn) {
        const int y = d->m_nCheckY == -1 ? (rect.height() - box->height()) / 2 : d->m_nCheckY;
        const QPoint pos(rect.left() + d->m_nCheckX, y);
        // Moving a child causes another paint of the header; the comparison keeps that from
        // repeating endlessly.
        if (box->pos() != pos)
            box->move(pos);
    }
}

void QCheckHeaderView::mouseMoveEvent(QMouseEvent* e)
{
    const int section =
        logicalIndexAt(orientation() == Qt::Horizontal ? e->pos().x() : e->pos().y());
    // Clickability belongs to the whole header, so it is switched to suit the section under the
    // mouse, ahead of the base class handling.
    setSectionsClickable(!d->m_unsortable.contains(section));
    QHeaderView::mouseMoveEvent(e);
}

void QCheckHeaderView::mousePressEvent(QMouseEvent* e)
{
    if (d->m_pSelBackground) {
        d->m_nPressedSection = logicalIndexAt(e->pos().x());
        updateSection(d->m_nPressedSection);
    }
    QHeaderView::mousePressEvent(e);
}

void QCheckHeaderView::mouseReleaseEvent(QMouseEvent* e)
{
    if (d->m_pSelBackground) {
        // Remembered because the reset clears it, while that section still has to be repainted
        // with the normal background.
        const int old = d->m_nPressedSection;
        d->m_nPressedSection = -1;
        updateSection(old);
    }
    QHeaderView::mouseReleaseEvent(e);
}

void QCheckHeaderView::OnClickCheckBox()
{
    QZQCheckBox* box = d->m_pCheckBox;
    // A click that lands on the partial state is moved on to checked, so listeners are told either
    // all or none.
    if (box->checkState() == Qt::PartiallyChecked) {
        box->setCheckState(Qt::Checked);
        box->update();
    }
    emit checkChange(box->isChecked());
}

void QCheckHeaderView::OnStateChanged(int state)
{
    QZQCheckBox* box = d->m_pCheckBox;
    // A partial summary falls back to unchecked when the box has no third state. No checkChange is
    // emitted from here, so a summary does not return as a check-all request.
    if (state == 0)
        box->setCheckState(Qt::Unchecked);
    else if (state == 1)
        box->setCheckState(box->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
    else
        box->setCheckState(Qt::Checked);
    box->update();
}
