/*
 * Paints table cells with a custom check box, bottom line and per-column buttons, and turns mouse
 * events on them into signals. The buttons are not live widgets in the cells: one QDelegateControl
 * per column supplies them, and the same button objects serve each row. Painting and hit testing
 * therefore share checkboxRect and buttonRects, and the last mouse position decides which cell
 * shows a button's hover or pressed look. editorEvent handles the check box first and passes on to
 * editorControlEvent what it does not consume.
 */
#include "QZQBaseStyleDelegate.h"

#include "IBaseChunk.h"
#include "KitImages.h"
#include "QBaseDetailsModel.h"
#include "QBaseImageDraw.h"
#include "QDelegateControl.h"
#include "QZQStyleButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyleOptionButton>
#include <QToolTip>

struct QZQBaseStyleDelegatePrivate {
    QColor m_selectedBgColor{254, 202, 113};
    QColor m_selectedTextColor{38, 38, 38};
    QColor m_bottomLineColor{28, 28, 28};
    // -1 stands for no hovered row, so buttons that show on hover stay hidden.
    int m_nHoverRow = -1;
    bool m_bDrawBottomLine = true;
    // In the same coordinates as the cell rectangles. editorControlEvent writes it and drawControl
    // reads it to find the button under the pointer.
    QPoint m_mousePoint;
    bool m_bMouseInCtrl = false;
    // Takes the button states: 0 for none, 1 for hover, 2 for pressed.
    int m_nMouseState = 0;
    bool m_bCheckboxEnable = true;
    // -1 matches no valid index, which turns the check box off.
    int m_nCheckColumn = -1;
    QImage* m_pUnchecked = nullptr;
    QImage* m_pPartially = nullptr;
    QImage* m_pChecked = nullptr;
    // Size in logical pixels, half the pixel size of the checked image.
    int m_nCheckWidth = 0;
    int m_nCheckHeight = 0;
    // These four margins widen the area that accepts a click; they do not move or enlarge the
    // drawn box.
    int m_nCheckLeft = 0;
    int m_nCheckTop = 0;
    int m_nCheckRight = 0;
    int m_nCheckBottom = 0;
    // Offset from the cell's top left corner. A -1 in x means the default of 5, a -1 in y means
    // centred vertically.
    QPoint m_checkPos{5, -1};
    int m_nCheckTextSpacing = 5;

    ~QZQBaseStyleDelegatePrivate() { clearImages(); }
    void clearImages()
    {
        delete m_pUnchecked;
        delete m_pPartially;
        delete m_pChecked;
        m_pUnchecked = m_pPartially = m_pChecked = nullptr;
    }
};

namespace
{

QImage* loadCheckImage(const QString& path)
{
    // Returns a new image that the caller owns, or null when the path is empty, the file is
    // missing or the image does not load.
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    auto* image = new QImage(KitImages::sharedImage(path, 2));
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // Setting the ratio detaches this copy, so an image that shares its pixels keeps its own
    // ratio. At ratio 2, 32 pixels cover 16 logical ones.
    image->setDevicePixelRatio(2);
    return image;
}

bool isMouseEvent(const QEvent* event)
{
    // Guards the casts to QMouseEvent: a view also hands key events to its delegate, and those
    // have no position.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

QZQBaseStyleDelegate::QZQBaseStyleDelegate(QObject* parent)
    : QStyledItemDelegate(parent), d(new QZQBaseStyleDelegatePrivate)
{
}

QZQBaseStyleDelegate::~QZQBaseStyleDelegate()
{
    delete d;
}

void QZQBaseStyleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Without this flag the style draws no focus frame around the current cell.
    opt.state &= ~QStyle::State_HasFocus;
    opt.palette.setColor(QPalette::All, QPalette::Highlight, d->m_selectedBgColor);
    opt.palette.setColor(QPalette::All, QPalette::HighlightedText, d->m_selectedTextColor);
    if (index.isValid()) {
        const QBrush foreground = index.data(Qt::ForegroundRole).value<QBrush>();
        // A deleted row keeps its own colour when selected.
        if (index.data(QBaseDetailsModel::ItemDeletedRole).toBool())
            opt.palette.setColor(QPalette::All, QPalette::HighlightedText, foreground.color());
    }
    // The order matters: DrawCheckbox fills its whole cell over what the base class painted, so
    // the bottom line and the buttons have to come after it.
    QStyledItemDelegate::paint(painter, opt, index);
    DrawCheckbox(painter, opt, index);
    drawBottomLine(painter, opt, index);
    drawControl(painter, opt, index);
}

void QZQBaseStyleDelegate::drawBottomLine(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const
{
    if (!d->m_bDrawBottomLine)
        return;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 below. For a cell from 0
    // to 29 and a height of 2, the line starts at 28 and covers rows 28 and 29.
    const int height = painter->device() ? qMax(1, painter->device()->devicePixelRatio()) : 1;
    const QRect& r = option.rect;
    painter->fillRect(QRect(r.left(), r.bottom() - height + 1, r.width(), height),
                      d->m_bottomLineColor);
}

QRect QZQBaseStyleDelegate::checkboxRect(const QRect& cell) const
{
    // Used for drawing and for the click test, so the two cannot drift apart. In a cell 30 high, a
    // box 16 high with y = -1 sits at (30 - 16) / 2 = 7 below the top.
    const int x = d->m_checkPos.x() == -1 ? 5 : d->m_checkPos.x();
    const int y =
        d->m_checkPos.y() == -1 ? (cell.height() - d->m_nCheckHeight) / 2 : d->m_checkPos.y();
    return QRect(cell.left() + x, cell.top() + y, d->m_nCheckWidth, d->m_nCheckHeight);
}

void QZQBaseStyleDelegate::DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != d->m_nCheckColumn)
        return;
    IBaseChunk* chunk = QBaseDetailsModel::chunkOf(index);
    if (!chunk)
        return;
    painter->save();
    const QRect& cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The fill hides the text the base class has already drawn at its usual place, before it is
    // drawn again beside the box.
    if (selected)
        painter->fillRect(cell, d->m_selectedBgColor);
    else
        painter->fillRect(cell, index.data(Qt::BackgroundRole).value<QBrush>());

    const QRect box = checkboxRect(cell);
    const int xOffset = box.left() - cell.left();
    // The text starts after the box and the spacing: a cell at 100 with a box 16 wide, an offset
    // of 5 and a spacing of 5 puts it at 126. Five pixels stay free on the right.
    const QRect textRect(
        QPoint(cell.left() + d->m_nCheckWidth + xOffset + d->m_nCheckTextSpacing, cell.top()),
        QPoint(cell.right() - 5, cell.bottom()));
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
    const QVariant alignValue = index.data(Qt::TextAlignmentRole);
    const int alignment =
        alignValue.isValid() ? alignValue.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const bool deleted = index.data(QBaseDetailsModel::ItemDeletedRole).toBool();
    // This text is drawn with the pen and not from the palette, so the colour rule that paint()
    // applies for selected and deleted rows is repeated here.
    QColor color = index.data(Qt::ForegroundRole).value<QBrush>().color();
    if (selected && !deleted)
        color = d->m_selectedTextColor;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(font);
    painter->setPen(color);
    const QString text = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideRight, textRect.width());
    painter->drawText(textRect, alignment, text);

    const int state = chunk->GetCheck();
    // 0 is unchecked, 1 is partial and any other value counts as checked. A missing image leaves
    // the box blank but the text stays.
    QImage* image = state == 0 ? d->m_pUnchecked : (state == 1 ? d->m_pPartially : d->m_pChecked);
    if (image)
        QBaseImageDraw::drawImage(*painter, box, QRect(0, 0, box.width(), box.height()), *image);
    painter->restore();
}

QVector<QRect> QZQBaseStyleDelegate::buttonRects(const QDelegateControl& control, const QRect& cell)
{
    // Lays the buttons out in a row, each centred vertically. In a cell at 0 and 200 wide, two
    // buttons of 40 with a spacing of 10 and a total of 80 start at 110 when right-aligned, giving
    // 110 and 160; centred, they start at 55 and 105.
    const QList<QZQStyleButton*> buttons = control.getDrawWidgetList();
    const int n = buttons.size();
    const int s = control.drawSpacing();
    const int total = control.allWidgetWidth();
    const Qt::Alignment align = control.drawAlignment();
    int start = cell.left();
    if (align & Qt::AlignHCenter)
        start = cell.left() + (cell.width() - total - (n - 1) * s) / 2;
    else if (align & Qt::AlignRight)
        start = cell.left() + cell.width() - total - (n - 1) * s;
    QVector<QRect> rects;
    rects.reserve(n);
    int before = 0;
    for (int i = 0; i < n; ++i) {
        const QZQStyleButton* b = buttons.at(i);
        // Hidden buttons get a rectangle as well, so that index i means the same button in this
        // list and in the control's list.
        rects.append(QRect(start + before + i * s, cell.top() + (cell.height() - b->height()) / 2,
                           b->width(), b->height()));
        before += b->width();
    }
    return rects;
}

void QZQBaseStyleDelegate::drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QDelegateControl* control = m_controls.value(index.column(), nullptr);
    if (!control || control->customDraw() ||
        (control->hoverShow() && index.row() != d->m_nHoverRow))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = index.data(QBaseDetailsModel::ItemEnableRole).toBool();
    const QVector<QRect> rects = buttonRects(*control, option.rect);
    const QList<QZQStyleButton*> buttons = control->getDrawWidgetList();
    for (int i = 0; i < buttons.size(); ++i) {
        QZQStyleButton* button = buttons.at(i);
        if (!button->isShow())
            continue;
        // The button object was last used for another row, so its selected state must be set anew
        // before each drawing.
        button->SetBgSelected(selected);
        QStyleOptionButton opt;
        opt.rect = rects.at(i);
        opt.text = button->text();
        opt.iconSize = QSize(19, 17);
        opt.state = QStyle::State_Enabled;
        if (!enabled) {
            opt.state &= ~QStyle::State_Enabled;
        } else if (opt.rect.contains(d->m_mousePoint)) {
            // The button's state is shared by the whole column; the test against the mouse point
            // limits hover and pressed looks to the one cell under the pointer.
            if (button->getBtnState() == 1)
                opt.state |= QStyle::State_MouseOver;
            else if (button->getBtnState() == 2)
                opt.state |= QStyle::State_Sunken;
        }
        button->style()->drawControl(QStyle::CE_PushButton, &opt, painter, button);
    }
}

bool QZQBaseStyleDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The chunk stays null outside the check column or with the check box disabled, and the event
    // then goes straight to the column's buttons.
    IBaseChunk* chunk =
        index.isValid() && index.column() == d->m_nCheckColumn && d->m_bCheckboxEnable
            ? QBaseDetailsModel::chunkOf(index)
            : nullptr;
    if (chunk && chunk->getCheckEnable()) {
        const QRect box = checkboxRect(option.rect);
        // The box plus its click margins. QRect corners are inclusive, hence the - 1: a box at 10,
        // 16 wide, with margins of 4 accepts x from 6 to 29, which is 24 pixels.
        const QRect hitRect(QPoint(box.left() - d->m_nCheckLeft, box.top() - d->m_nCheckTop),
                            QPoint(box.left() + box.width() + d->m_nCheckRight - 1,
                                   box.top() + box.height() + d->m_nCheckBottom - 1));
        const bool hit =
            isMouseEvent(event) && hitRect.contains(static_cast<QMouseEvent*>(event)->pos());
        if (event->type() == QEvent::MouseButtonPress && hit) {
            // The model is not touched here; whoever receives the signal applies the new state. A
            // partial box (1) becomes checked (2), and just a checked one goes to 0.
            emit emitCheckStateChange(index, chunk->GetCheck() == 2 ? 0 : 2);
            return true;
        }
        // The release is consumed even outside the box, because the base class toggles a checkable
        // item on release and could otherwise change the state a second time.
        if (event->type() == QEvent::MouseButtonRelease)
            return true;
        d->m_bMouseInCtrl = hit;
    } else {
        d->m_bMouseInCtrl = false;
    }
    return editorControlEvent(event, model, option, index);
}

void QZQBaseStyleDelegate::repaintCell(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The view comes from the option when it names one, else from the delegate's parent; with
    // neither, nothing is repainted.
    auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
    if (!view)
        view = qobject_cast<QAbstractItemView*>(parent());
    if (view)
        view->update(index);
}

bool QZQBaseStyleDelegate::editorControlEvent(QEvent* event, QAbstractItemModel* model,
                                              const QStyleOptionViewItem& option,
                                              const QModelIndex& index)
{
    // A removed column is stored as null and an unknown one yields null, so both fall back to the
    // base class.
    QDelegateControl* control = m_controls.value(index.column(), nullptr);
    if (!control) {
        d->m_bMouseInCtrl = false;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const QMouseEvent* mouse = isMouseEvent(event) ? static_cast<QMouseEvent*>(event) : nullptr;
    // Events without a position leave the last known point in place, and the hit tests below go on
    // using it.
    if (mouse)
        d->m_mousePoint = mouse->pos();
    bool result = false;
    bool changed = false;
    const QVector<QRect> rects = buttonRects(*control, option.rect);
    const QList<QZQStyleButton*> buttons = control->getDrawWidgetList();
    // A click's slot may reset the model or remove this row (the History's delete does):
    // the index then names freed rows, so the click comes last and touches nothing after.
    QZQStyleButton* clicked = nullptr;
    for (int i = 0; i < buttons.size(); ++i) {
        QZQStyleButton* button = buttons.at(i);
        const int before = button->getBtnState();
        if (!rects.at(i).contains(d->m_mousePoint) || !button->isShow()) {
            // Buttons the pointer has left go back to the idle state, and a change is noted so
            // that the cell is repainted.
            button->setBtnState(0);
            changed |= before != 0;
            continue;
        }
        result = true;
        int state = 0;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            state = 2;
            break;
        case QEvent::MouseButtonRelease:
            state = 1;
            clicked = button;
            break;
        case QEvent::MouseMove:
            state = 1;
            // The mouse pointer cannot be null in this case, since MouseMove is among the types
            // isMouseEvent accepts.
            if (!button->toolTip().isEmpty())
                QToolTip::showText(mouse->globalPos(), button->toolTip());
            break;
        default:
            break;
        }
        button->setBtnState(state);
        changed |= before != state;
    }
    // The mouse state follows the button under the pointer, 0 when there is none.
    d->m_nMouseState = 0;
    for (int i = 0; i < buttons.size(); ++i)
        if (rects.at(i).contains(d->m_mousePoint) && buttons.at(i)->isShow())
            d->m_nMouseState = buttons.at(i)->getBtnState();
    d->m_bMouseInCtrl = result;
    // The buttons are drawn, not shown: their new state needs the cell repainted, and that
    // is done before a click's slots run, while the index still names this cell.
    if (changed)
        repaintCell(option, index);
    if (!clicked)
        return result;
    // A slot run by the click may remove the row or destroy the delegate. The persistent index
    // turns invalid in the first case and the QPointer turns null in the second, so both are
    // tested before the delegate's own signal is sent.
    const QPersistentModelIndex alive(index);
    const QPointer<QZQBaseStyleDelegate> self(this);
    // The button's own click depends on the row being enabled; the delegate's signal below does
    // not.
    if (index.data(QBaseDetailsModel::ItemEnableRole).toBool())
        clicked->clickWidgt(index);
    if (self && alive.isValid())
        emit clickWidgt(alive);
    // A local value, so returning it is fine even when the delegate no longer exists.
    return result;
}

// This and the setters that follow store the value without asking for a repaint; the view shows it
// at its next paint.
void QZQBaseStyleDelegate::setSelectedBackgroundColor(QColor color)
{
    d->m_selectedBgColor = color;
}
QColor QZQBaseStyleDelegate::getSelectedBackgroundColor() const
{
    return d->m_selectedBgColor;
}
void QZQBaseStyleDelegate::setSelectedTextColor(QColor color)
{
    d->m_selectedTextColor = color;
}
QColor QZQBaseStyleDelegate::getSelectedTextColor() const
{
    return d->m_selectedTextColor;
}
void QZQBaseStyleDelegate::setBottomLineColor(QColor color)
{
    d->m_bottomLineColor = color;
}
void QZQBaseStyleDelegate::setDrawBottomLine(bool draw)
{
    d->m_bDrawBottomLine = draw;
}

bool QZQBaseStyleDelegate::addButtonWidget(QDelegateControl* control)
{
    if (!control)
        return false;
    // Keeps the bare pointer, replacing an earlier control of that column. The control must stay
    // alive while it is registered, and its column is read just once, here.
    m_controls[control->column()] = control;
    return true;
}

void QZQBaseStyleDelegate::removeColumnWidget(int column)
{
    // The entry is set to null and the control itself is not deleted; it remains with its owner.
    if (m_controls.contains(column))
        m_controls[column] = nullptr;
}

void QZQBaseStyleDelegate::setHoverRow(int row)
{
    d->m_nHoverRow = row;
    // Leaving the rows takes one cursor off the application's override stack; Qt ignores the call
    // when the stack is empty.
    if (row == -1)
        QApplication::restoreOverrideCursor();
}

int QZQBaseStyleDelegate::hoverRow() const
{
    return d->m_nHoverRow;
}
void QZQBaseStyleDelegate::setMouseInCtrlRect(bool inside)
{
    d->m_bMouseInCtrl = inside;
}
bool QZQBaseStyleDelegate::mouseInCtrlRect() const
{
    return d->m_bMouseInCtrl;
}
void QZQBaseStyleDelegate::setMouseState(int state)
{
    d->m_nMouseState = state;
}
int QZQBaseStyleDelegate::getMouseState() const
{
    return d->m_nMouseState;
}
void QZQBaseStyleDelegate::setMousePoint(QPoint point)
{
    d->m_mousePoint = point;
}
QPoint QZQBaseStyleDelegate::getMousePoint() const
{
    return d->m_mousePoint;
}
void QZQBaseStyleDelegate::setCheckInColumn(int column)
{
    d->m_nCheckColumn = column;
}
void QZQBaseStyleDelegate::setCheckboxEnable(bool enabled)
{
    d->m_bCheckboxEnable = enabled;
}
bool QZQBaseStyleDelegate::checkboxEnable() const
{
    return d->m_bCheckboxEnable;
}

void QZQBaseStyleDelegate::setCheckboxImage(QString unchecked, QString partially, QString checked)
{
    // Frees the previous images, so pointers obtained from the image getters before this call
    // become invalid.
    d->clearImages();
    d->m_pUnchecked = loadCheckImage(unchecked);
    d->m_pPartially = loadCheckImage(partially);
    d->m_pChecked = loadCheckImage(checked);
    // QImage::width() counts device pixels, so an image 32 wide at ratio 2 gives a box of 16. The
    // checked image sets the size for all three states; without it the box has no size.
    d->m_nCheckWidth = d->m_pChecked ? d->m_pChecked->width() / 2 : 0;
    d->m_nCheckHeight = d->m_pChecked ? d->m_pChecked->height() / 2 : 0;
}

QImage* QZQBaseStyleDelegate::unCheckedImage() const
{
    // The delegate keeps ownership of the images these getters return; null means none is loaded.
    return d->m_pUnchecked;
}
QImage* QZQBaseStyleDelegate::partiallyImage() const
{
    return d->m_pPartially;
}
QImage* QZQBaseStyleDelegate::checkedImage() const
{
    return d->m_pChecked;
}

void QZQBaseStyleDelegate::setCheckboxOffest(int all)
{
    setCheckboxOffest(all, all, all, all);
}

void QZQBaseStyleDelegate::setCheckboxOffest(int left, int top, int right, int bottom)
{
    // Positive values enlarge the click area on that side and negative ones shrink it; editorEvent
    // applies them.
    d->m_nCheckLeft = left;
    d->m_nCheckTop = top;
    d->m_nCheckRight = right;
    d->m_nCheckBottom = bottom;
}

void QZQBaseStyleDelegate::getCheckboxOffest(int& left, int& top, int& right, int& bottom) const
{
    left = d->m_nCheckLeft;
    top = d->m_nCheckTop;
    right = d->m_nCheckRight;
    bottom = d->m_nCheckBottom;
}

void QZQBaseStyleDelegate::setCheckboxPos(QPoint pos)
{
    d->m_checkPos = pos;
}
QPoint QZQBaseStyleDelegate::checkboxPos() const
{
    return d->m_checkPos;
}
int QZQBaseStyleDelegate::checkboxWidth() const
{
    return d->m_nCheckWidth;
}
int QZQBaseStyleDelegate::checkboxHeight() const
{
    return d->m_nCheckHeight;
}
void QZQBaseStyleDelegate::setCheckTextSpacing(int spacing)
{
    d->m_nCheckTextSpacing = spacing;
}
