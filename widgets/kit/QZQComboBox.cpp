/*
 * Runs a combo box whose face, arrow button and popup rows are drawn by the kit. Once custom
 * drawing is on and a list widget exists, the box shares that list's model, and each entry can
 * carry a row widget. Popup and row widgets are put off until needed: setters store their values
 * in the private struct, push them to rows that exist, and makeRow reads the same values for later
 * ones. Opening has a fixed order: make the popup, make the rows, size them, then let Qt show it.
 * Style rules gather in one kept sheet, which is applied at once or at the end of a batch.
 */
#include "QZQComboBox.h"

#include "KitAccess.h"
#include "QComboBoxItemAttribute.h"
#include "QZQBaseButton.h"
#include "QZQComboBoxEntry.h"
#include "QZQComboBoxItem.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

struct QZQComboBoxPrivate {
    QZQBaseButton* m_pArrowButton = nullptr;
    // Left, top, right, bottom, as in the other margin array.
    qint16 m_btnMargins[4] = {-1, -1, 0, 0};
    bool m_bButtonKeepSize = true;
    QString m_styleSheet;
    int m_itemHeight = 19;
    // 0 means not known yet: the first insertion or the first opening takes the box's own width.
    int m_itemWidth = 0;
    int m_borderWidth = 0;
    QComboBoxItemAttribute* m_pItemAttribute = new QComboBoxItemAttribute;
    QListWidget* m_pListWidget = nullptr;
    QRect m_itemIconRect;
    // True until a caller sets a width; while it is true, each opening in row mode measures the
    // rows again.
    bool m_bAutoItemWidth = true;
    qint16 m_itemTextMargins[4] = {1, 1, 1, 1};
    // Stays true once the rows have a font of their own; setFont then leaves them alone.
    bool m_bItemFontSet = false;
    QFont m_itemFont;
    bool m_bItemTextColorSet = false;
    QColor m_itemTextColors[4] = {QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0),
                                  QColor(0, 0, 0)};
    QPoint m_popupOffset{0, 0};
    // While a style update is open, sheet changes are kept here and applied once at its end
    // (each application re-polishes the box and its popup).
    int m_styleBatch = 0;
    bool m_sheetPending = false;
    QString m_editSheet; // null unless one is pending
    // The popup (its frame, and the row list as its view) is made when it is first shown:
    // making it and restyling it with every sheet and font change is most of a box's cost,
    // and most boxes are never opened. Style and font changes met before then are handed to
    // the base class once the popup exists.
    bool m_bViewSet = false;
    bool m_bListTrackingOff = false;
    bool m_bPopupBehind = false;
    // Rows are made with the popup; once it has been made, each entry gets its row at once.
    bool m_bRowsMade = false;

    ~QZQComboBoxPrivate() { delete m_pItemAttribute; }
};

namespace
{
const char* const kLineEditStyle = "QLineEdit {background-color:transparent;border:none;color:%1}";
}

QZQComboBox::QZQComboBox(QWidget* parent)
    : QComboBox(parent), QZQBaseRectImageDraw(this), d(nullptr)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // Has to come before InitMacStyle, which goes through setEditable to restyleLineEdit and reads
    // the item colour from here.
    d = new QZQComboBoxPrivate;
    setTextColor(QPalette().color(QPalette::Current, QPalette::Text));
    d->m_itemFont = font();
    // Keeps the drawn text and the tool tip in step with the selection. With no current entry the
    // index is -1, itemText gives an empty string, and the face is cleared.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { drawTextChange(itemText(index)); });
    d->m_styleSheet = styleSheet();
    InitMacStyle();
    connect(this, &QZQComboBox::emitShowPopup, this, &QZQComboBox::showPopup);
}

QZQComboBox::~QZQComboBox()
{
    // The base class still changes rows while it goes; nothing of ours may run then.
    disconnect(this, nullptr, this, nullptr);
    delete d->m_pArrowButton;
    d->m_pArrowButton = nullptr;
    if (d->m_pListWidget && !d->m_bViewSet) {
        // No popup owns the list: it goes here, its model with it, and nobody hears the box
        // empty on the way.
        const QSignalBlocker quiet(this);
        delete d->m_pListWidget;
        d->m_pListWidget = nullptr;
    }
    delete d;
    d = nullptr;
}

QFrame* QZQComboBox::popupFrame() const
{
    // Qt keeps the popup in a QFrame that is a direct child of the box, so null means that it has
    // not been made. Asking view() instead would make it. Any other QFrame, a QLabel included, put
    // directly under the box could be mistaken for the popup.
    return findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
}

void QZQComboBox::InitMacStyle()
{
    // The box is editable but its line edit is hidden. A hidden edit marks a box that takes no
    // typing, which the mouse release, context menu and paint code test for. A later
    // setEditable(true) shows the edit again.
    setEditable(true);
    if (lineEdit())
        lineEdit()->hide();
}

bool QZQComboBox::isRowMode() const
{
    // The list alone is not enough: adding an entry with an icon makes one even without custom
    // drawing, and the text-only calls then still go to QComboBox.
    return isCustomDraw() && d->m_pListWidget;
}

template <class F> void QZQComboBox::forEachRow(F f) const
{
    // Visits just the entries that already have a row widget. Before the rows are made it does
    // nothing, so a setter that ends here has simply stored its value.
    if (!d->m_pListWidget)
        return;
    for (int i = 0; i < d->m_pListWidget->count(); ++i)
        if (QZQComboBoxItem* row = madeRow(i))
            f(row, d->m_pListWidget->item(i), i);
}

void QZQComboBox::ensureListWidget()
{
    if (d->m_pListWidget)
        return;
    d->m_pListWidget = new QListWidget;
    // From here the box and the list share one model, so a change made through either shows in
    // both. Entries of the model used before are not carried over, so the list has to exist before
    // the box is filled.
    setModel(d->m_pListWidget->model());
}

void QZQComboBox::makePopup()
{
    QListWidget* list = d->m_pListWidget;
    if (list && !d->m_bViewSet) {
        // The popup owns the list from the next call on, and the destructor goes by this flag to
        // leave it alone. Box and list must share their model by now, as a QListWidget does not
        // allow its model to be replaced.
        d->m_bViewSet = true;
        setView(list);
    } else if (!popupFrame()) {
        // Called for its side effect: QComboBox makes its popup when asked for the view.
        view();
    }
    catchUpPopup();
    // Taking the view sets its tracking from the style; the look asked for stays.
    if (list && d->m_bListTrackingOff)
        list->setMouseTracking(false);
}

void QZQComboBox::catchUpPopup()
{
    if (!d->m_bPopupBehind)
        return;
    // One event of each kind makes up for any number of missed changes, since the base class reads
    // the style and font as they are now. They go straight to the base class, because our own
    // changeEvent already did the box's part when the change came.
    d->m_bPopupBehind = false;
    QEvent style(QEvent::StyleChange);
    QComboBox::changeEvent(&style);
    QEvent font(QEvent::FontChange);
    QComboBox::changeEvent(&font);
}

// ---- face and arrow button ----

void QZQComboBox::setBackgroundImage(QString path)
{
    // When the drawing base refuses the picture, neither the sheet nor the list is touched.
    if (!QZQBaseRectImageDraw::setBackgroundImage(path))
        return;
    d->m_styleSheet += "QComboBox {background-color:transparent;border:none}";
    d->m_styleSheet += "QComboBox QAbstractItemView{background-color:transparent;}";
    applyStyleSheet();
    ensureListWidget();
}

void QZQComboBox::setBtnMode(bool on)
{
    QZQBaseRectImageDraw::setBtnMode(on);
}

bool QZQComboBox::isBtnMode() const
{
    return QZQBaseRectImageDraw::isBtnMode();
}

void QZQComboBox::setIconBtnMode(bool on)
{
    QZQBaseRectImageDraw::setIconBtnMode(on);
}

bool QZQComboBox::IsIconBtnMode() const
{
    return QZQBaseRectImageDraw::IsIconBtnMode();
}

void QZQComboBox::setButtonImage(QString path, bool keepSize)
{
    // The old button goes before the new path is checked, so a path that does not exist leaves the
    // box without an arrow button.
    delete d->m_pArrowButton;
    d->m_pArrowButton = nullptr;
    if (!QFile::exists(path))
        return;
    d->m_pArrowButton = new QZQBaseButton(this);
    d->m_pArrowButton->setButtonImage(path, true);
    d->m_pArrowButton->show();
    // Slots run in the order they were connected: the popup opens first, then emitClicked goes
    // out.
    connect(d->m_pArrowButton, &QAbstractButton::clicked, this, &QZQComboBox::showPopup);
    connect(d->m_pArrowButton, &QAbstractButton::clicked, this, &QZQComboBox::emitClicked);
    d->m_bButtonKeepSize = keepSize;
}

QZQBaseButton* QZQComboBox::arrowButton() const
{
    return d->m_pArrowButton;
}

void QZQComboBox::setButtonKeepSize(bool keep)
{
    d->m_bButtonKeepSize = keep;
    layoutArrowButton();
}

bool QZQComboBox::buttonKeepSize() const
{
    return d->m_bButtonKeepSize;
}

void QZQComboBox::setBtnMargins(int left, int top, int right, int bottom)
{
    // A negative left or top drops the kept value, and the next layoutArrowButton works it out
    // from the sizes at that time.
    d->m_btnMargins[0] = qint16(left);
    d->m_btnMargins[1] = qint16(top);
    d->m_btnMargins[2] = qint16(right);
    d->m_btnMargins[3] = qint16(bottom);
    update();
    updateGeometry();
}

void QZQComboBox::setBtnMargins(const QMargins& m)
{
    setBtnMargins(m.left(), m.top(), m.right(), m.bottom());
}

QMargins QZQComboBox::btnMargins() const
{
    return QMargins(d->m_btnMargins[0], d->m_btnMargins[1], d->m_btnMargins[2], d->m_btnMargins[3]);
}

void QZQComboBox::setShowText(QString text)
{
    setToolTip(text);
    setDrawText(text);
}

// Negative margins are computed once, at the first layout, and kept.
void QZQComboBox::layoutArrowButton()
{
    QZQBaseButton* btn = d->m_pArrowButton;
    if (!btn)
        return;
    qint16* m = d->m_btnMargins;
    // In a box 100 wide, a button 20 wide with right margin 0 gets left margin 80. Below, a height
    // of 24 and a button height of 10 give a top margin of 7, which centres it.
    if (m[0] < 0)
        m[0] = qint16(width() - btn->width() - m[2]);
    if (m[1] < 0)
        m[1] = qint16((height() - btn->height() - m[3]) / 2);
    // A kept size only moves the button; otherwise it is stretched between the margins. QRect
    // built from two points includes both corners, hence the -1: left 80 and right 0 in a width of
    // 100 cover 80 to 99, which is 20 pixels.
    if (d->m_bButtonKeepSize)
        btn->move(m[0], m[1]);
    else
        btn->setGeometry(
            QRect(QPoint(m[0], m[1]), QPoint(width() - 1 - m[2], height() - 1 - m[3])));
}

// ---- items ----

void QZQComboBox::addItem(const QString& text, const QVariant& data)
{
    if (isRowMode())
        addItem(nullptr, text, data);
    else
        QComboBox::insertItem(count(), QIcon(), text, data);
}

void QZQComboBox::addItem(const QImage* icon, const QString& text, const QVariant& data)
{
    ensureListWidget();
    insertItem(d->m_pListWidget->count(), icon, text, data);
}

void QZQComboBox::insertItem(int index, const QImage* icon, const QString& text,
                             const QVariant& data)
{
    ensureListWidget();
    QListWidget* list = d->m_pListWidget;
    // The entry is filled before it joins the list, so the list announces one
    // complete row at its place.
    auto* entry = new QZQComboBoxEntry;
    if (d->m_itemWidth == 0)
        d->m_itemWidth = width();
    entry->setData(Qt::SizeHintRole, QSize(d->m_itemWidth, d->m_itemHeight));
    if (icon) {
        entry->hasIcon = true;
        entry->icon = *icon;
    }
    entry->setData(Qt::DisplayRole, text);
    entry->setData(Qt::UserRole, data);
    // An index outside the list is moved to the nearest end: in a list of 3, -1 becomes 0 and 10
    // becomes 3. The hook and the row get this corrected place.
    const int at = qBound(0, index, list->count());
    list->insertItem(at, entry);
    entryAdded(at);
    // Before the rows have been made, the entry waits for makeRows, which finds it without a
    // widget.
    if (d->m_bRowsMade)
        makeRow(entry, at);
    // The first entry's text goes on the face here directly, so it appears even while the box's
    // signals are blocked.
    if (list->count() == 1)
        drawTextChange(text);
}

void QZQComboBox::makeRow(QZQComboBoxEntry* entry, int index)
{
    // The row starts without a parent; setItemWidget below hands it to the list's view, which owns
    // it from then on.
    auto* row = new QZQComboBoxItem(nullptr, entry);
    row->setItemAttribute(*d->m_pItemAttribute);
    const qint16* tm = d->m_itemTextMargins;
    row->setDrawTextMargins(tm[0], tm[1], tm[2], tm[3]);
    row->setFont(d->m_itemFont);
    const QColor* c = d->m_itemTextColors;
    row->setTextColor(c[0], c[1], c[2], c[3]);
    if (entry->hasIcon)
        row->setRectIcon(entry->icon);
    row->setIconRect(d->m_itemIconRect);
    // The separator is kept in the entry, so one that was set before the row existed is not lost.
    row->setSeparatorHeight(entry->separatorHeight);
    d->m_pListWidget->setItemWidget(entry, row);
    AddItemWidget(row, index);
}

void QZQComboBox::makeRows()
{
    if (d->m_bRowsMade || !d->m_pListWidget)
        return;
    // Set before the loop, so that an entry inserted by AddItemWidget on the way gets its row at
    // once. The itemWidget test then keeps the loop from making a second one.
    d->m_bRowsMade = true;
    QListWidget* list = d->m_pListWidget;
    for (int i = 0; i < list->count(); ++i) {
        QZQComboBoxEntry* entry = QZQComboBoxEntry::of(list->item(i));
        if (entry && !list->itemWidget(entry))
            makeRow(entry, i);
    }
}

void QZQComboBox::insertItem(int index, const QString& text, const QVariant& data)
{
    if (isRowMode())
        insertItem(index, nullptr, text, data);
    else
        QComboBox::insertItem(index, QIcon(), text, data);
}

void QZQComboBox::addItems(const QStringList& texts)
{
    if (!isRowMode())
        return QComboBox::addItems(texts);
    for (const QString& text : texts)
        addItem(text);
}

void QZQComboBox::insertItems(int index, const QStringList& texts)
{
    if (!isRowMode())
        return QComboBox::insertItems(index, texts);
    // Each text goes one place after the last: three texts from index 2 take 2, 3 and 4, in their
    // given order.
    for (int i = 0; i < texts.size(); ++i)
        insertItem(index + i, texts.at(i));
}

void QZQComboBox::removeItem(int index)
{
    if (!isRowMode())
        return QComboBox::removeItem(index);
    QListWidgetItem* entry = d->m_pListWidget->item(index);
    if (!entry)
        return;
    // madeRow and not itemRow, so that a removal does not make all the rows. The result is null if
    // the popup was never opened and nobody asked for a row.
    QZQComboBoxItem* row = madeRow(index);
    removeItemWidgt(row, index);
    if (row) {
        // The view frees the row later; from now on it must not reach the entry.
        row->detachListItem();
        row->hide();
        d->m_pListWidget->removeItemWidget(entry);
    }
    // Deleting a list item also takes it out of the list and so out of the shared model; no
    // separate removal is needed.
    delete entry;
}

void QZQComboBox::setItemText(int index, const QString& text)
{
    QComboBox::setItemText(index, text);
    if (isRowMode() && IsValid(index)) {
        d->m_pListWidget->item(index)->setData(Qt::DisplayRole, text);
        // Changing the text of the current entry does not change the index, so the connection made
        // in the constructor does not fire and the face is updated here.
        if (index == currentIndex())
            drawTextChange(text);
    }
}

void QZQComboBox::addSeparator()
{
    if (!d->m_pListWidget || d->m_pListWidget->count() == 0)
        return;
    // The separator belongs to the last entry and takes no index of its own, so the numbering of
    // entries does not shift.
    setItemSeparator(d->m_pListWidget->count() - 1, true);
}

void QZQComboBox::setItemSeparator(int index, bool on)
{
    QZQComboBoxEntry* entry = entryAt(index);
    if (!entry)
        return;
    entry->separatorHeight = on ? 1 : 0;
    if (QZQComboBoxItem* row = madeRow(index))
        row->setSeparatorHeight(entry->separatorHeight);
}

QZQComboBoxItem* QZQComboBox::itemRow(int index) const
{
    if (!d->m_pListWidget || !IsValid(index))
        return nullptr;
    // Asking for one row makes all of them, even though the method is const, so a caller can get a
    // row's widget before the popup was ever opened.
    const_cast<QZQComboBox*>(this)->makeRows();
    return madeRow(index);
}

QZQComboBoxItem* QZQComboBox::madeRow(int index) const
{
    if (!d->m_pListWidget || !IsValid(index))
        return nullptr;
    return qobject_cast<QZQComboBoxItem*>(
        d->m_pListWidget->itemWidget(d->m_pListWidget->item(index)));
}

QZQComboBoxEntry* QZQComboBox::entryAt(int index) const
{
    return IsValid(index) ? QZQComboBoxEntry::of(d->m_pListWidget->item(index)) : nullptr;
}

QWidget* QZQComboBox::getItemWidgt(int index) const
{
    QZQComboBoxItem* row = itemRow(index);
    return row ? row->getWidgt() : nullptr;
}

bool QZQComboBox::IsValid(int index) const
{
    // Goes by the list and not by the box's model: without a list every index is invalid, even if
    // a plain box has entries.
    return d->m_pListWidget && index >= 0 && index < d->m_pListWidget->count();
}

QListWidget* QZQComboBox::listWidget() const
{
    return d->m_pListWidget;
}

// An empty hook, called when the entry stands in the list but has no row widget yet.
void QZQComboBox::entryAdded(int) {}

// An empty hook, called once for each row as it is made, after the view has taken it. That can be
// long after the entry was added.
void QZQComboBox::AddItemWidget(QZQComboBoxItem*, int) {}

// An empty hook, called while the entry is still in the list; the row is null if it was never
// made.
void QZQComboBox::removeItemWidgt(QZQComboBoxItem*, int) {}

// ---- row look ----

void QZQComboBox::refreshRows()
{
    // Rows made later take these settings in makeRow, so a new setting has to be passed on in both
    // places.
    const QComboBoxItemAttribute attribute = *d->m_pItemAttribute;
    forEachRow([&](QZQComboBoxItem* row, QListWidgetItem*, int) {
        row->setItemAttribute(attribute);
        const qint16* tm = d->m_itemTextMargins;
        row->setDrawTextMargins(tm[0], tm[1], tm[2], tm[3]);
        row->setFont(d->m_itemFont);
        const QColor* c = d->m_itemTextColors;
        row->setTextColor(c[0], c[1], c[2], c[3]);
        row->setIconRect(d->m_itemIconRect);
    });
}

void QZQComboBox::setFont(const QFont& font)
{
    QWidget::setFont(font);
    if (d->m_bItemFontSet)
        return;
    d->m_itemFont = font;
    // Raised only during the refresh and lowered again, so that the next setFont still reaches the
    // rows. setItemFont leaves it raised for good.
    d->m_bItemFontSet = true;
    refreshRows();
    d->m_bItemFontSet = false;
}

void QZQComboBox::setItemFont(const QFont& font)
{
    d->m_bItemFontSet = true;
    d->m_itemFont = font;
    refreshRows();
}

QFont QZQComboBox::itemFont() const
{
    return d->m_itemFont;
}

void QZQComboBox::setTextColor(QColor colour)
{
    QZQBaseRectImageDraw::setTextColor(colour);
    if (lineEdit())
        restyleLineEdit(lineEdit());
}

void QZQComboBox::setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    QZQBaseRectImageDraw::setTextColor(normal, hover, pressed, disabled);
    if (!d->m_bItemTextColorSet) {
        d->m_itemTextColors[0] = normal;
        d->m_itemTextColors[1] = hover;
        d->m_itemTextColors[2] = pressed;
        d->m_itemTextColors[3] = disabled;
        // The same passing flag as in setFont: the rows follow the face's colours until
        // setItemTextColor gives them their own.
        d->m_bItemTextColorSet = true;
        refreshRows();
        d->m_bItemTextColorSet = false;
    }
    if (lineEdit())
        restyleLineEdit(lineEdit());
}

void QZQComboBox::setItemTextColor(QColor normal, QColor hover, QColor selected, QColor disabled)
{
    d->m_bItemTextColorSet = true;
    d->m_itemTextColors[0] = normal;
    d->m_itemTextColors[1] = hover;
    d->m_itemTextColors[2] = selected;
    d->m_itemTextColors[3] = disabled;
    refreshRows();
}

void QZQComboBox::setItemTextColor(QColor colour)
{
    setItemTextColor(colour, colour, colour, colour);
}

void QZQComboBox::setItemTextMargins(int left, int top, int right, int bottom)
{
    d->m_itemTextMargins[0] = qint16(left);
    d->m_itemTextMargins[1] = qint16(top);
    d->m_itemTextMargins[2] = qint16(right);
    d->m_itemTextMargins[3] = qint16(bottom);
    refreshRows();
}

void QZQComboBox::setItemIconRect(QRect rect)
{
    d->m_itemIconRect = rect;
    refreshRows();
}

void QZQComboBox::setItemHeight(int height)
{
    // Rows are not resized here: the height goes into the size hints of entries added later, and
    // of all entries when sizeRows runs at the next opening.
    d->m_itemHeight = height;
    refreshRows();
}

int QZQComboBox::itemHeight() const
{
    return d->m_itemHeight;
}

void QZQComboBox::setItemWidth(int width)
{
    // sizeRows also comes through here with a measured width and turns the flag on again
    // afterwards.
    d->m_bAutoItemWidth = false;
    d->m_itemWidth = width;
    replaceStyleRule(
        "QComboBox QAbstractItemView { min-height: 10px; min-width: ", "px}",
        QString("QComboBox QAbstractItemView { min-height: 10px; min-width: %1px}").arg(width));
    stopListTracking();
}

void QZQComboBox::stopListTracking()
{
    if (!isRowMode())
        return;
    d->m_pListWidget->setMouseTracking(false);
    // Remembered because handing the list to the popup turns tracking on or off by the style;
    // makePopup then switches it off again.
    d->m_bListTrackingOff = true;
}

int QZQComboBox::itemWidth() const
{
    return d->m_itemWidth;
}

void QZQComboBox::setItemBgColor(QColor colour)
{
    if (colour != d->m_pItemAttribute->m_bgColor) {
        d->m_pItemAttribute->m_bgColor = colour;
        refreshRows();
    }
    // The space after "item" in the prefix keeps the search from finding the hover or selected
    // rule.
    replaceStyleRule("QListView::item {background: ", ";}",
                     QString("QListView::item {background: %1;}").arg(colour.name()));
}

void QZQComboBox::setItemHoverColor(QColor colour)
{
    // The flag is tested as well as the colour: asking for the colour that is already stored still
    // has to mark it as chosen.
    if (colour != d->m_pItemAttribute->m_hoverColor || !d->m_pItemAttribute->m_bHoverColorSet) {
        d->m_pItemAttribute->m_hoverColor = colour;
        d->m_pItemAttribute->m_bHoverColorSet = true;
        refreshRows();
    }
    replaceStyleRule("QListView::item:hover {background: ", ";}",
                     QString("QListView::item:hover {background: %1;}").arg(colour.name()));
}

QColor QZQComboBox::itemHoverColor() const
{
    return d->m_pItemAttribute->m_hoverColor;
}

void QZQComboBox::setItemSelectedColor(QColor colour)
{
    if (colour != d->m_pItemAttribute->m_selectedColor) {
        d->m_pItemAttribute->m_selectedColor = colour;
        refreshRows();
    }
    replaceStyleRule("QListView::item:selected{background-color: ", ";}",
                     QString("QListView::item:selected{background-color: %1;}").arg(colour.name()));
}

void QZQComboBox::setItemBorder(int width, QColor colour)
{
    // Kept as a number too, since sizeRows takes both borders off the width of the box.
    d->m_borderWidth = width;
    replaceStyleRule(
        "QComboBox QAbstractItemView{background-color:gray; border: ", "}",
        QString("QComboBox QAbstractItemView{background-color:gray; border: %1px solid %2}")
            .arg(width)
            .arg(colour.name()));
    stopListTracking();
}

void QZQComboBox::setItemSpacing(int spacing, QColor colour)
{
    QComboBoxItemAttribute* a = d->m_pItemAttribute;
    if (spacing == a->m_spacing && colour == a->m_spacingColor)
        return;
    a->m_spacing = spacing;
    a->m_spacingColor = colour;
    refreshRows();
}

void QZQComboBox::setItemAlignment(Qt::Alignment alignment)
{
    if (alignment == d->m_pItemAttribute->m_alignment)
        return;
    d->m_pItemAttribute->m_alignment = alignment;
    refreshRows();
}

void QZQComboBox::setSeparatorColor(QColor colour)
{
    if (colour == d->m_pItemAttribute->m_separatorColor)
        return;
    d->m_pItemAttribute->m_separatorColor = colour;
    refreshRows();
}

void QZQComboBox::setItemWidgtPos(QPoint pos)
{
    if (pos == d->m_pItemAttribute->m_widgetPos)
        return;
    d->m_pItemAttribute->m_widgetPos = pos;
    forEachRow([pos](QZQComboBoxItem* row, QListWidgetItem*, int) { row->setWidgtPos(pos); });
}

QPoint QZQComboBox::itemWidgtPos() const
{
    return d->m_pItemAttribute->m_widgetPos;
}

void QZQComboBox::setEditable(bool editable)
{
    if (editable && !isEditable() && !popupFrame()) {
        // What the base class does, less making the popup for the style's sake; the popup is
        // made when it is first needed, for the box as it is then.
        auto* edit = new QLineEdit(this);
        edit->setPalette(palette());
        setLineEdit(edit);
        // Without a size set from outside, the box fits itself to its new content; a size given by
        // a caller or a layout stays.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
    } else {
        QComboBox::setEditable(editable);
    }
    QLineEdit* edit = lineEdit();
    // Null after editing was switched off, when the base class has removed the edit.
    if (!edit)
        return;
    // Undoes the hiding done by InitMacStyle, which turns the box into one that takes typing. The
    // unique connection below lets this method run again on the same edit without doubling the
    // slot.
    edit->setVisible(true);
    restyleLineEdit(edit);
    connect(edit, &QLineEdit::textChanged, this, &QZQComboBox::changeEditColor,
            Qt::UniqueConnection);
}

void QZQComboBox::setPopupOffestPoint(QPoint offset)
{
    d->m_popupOffset = offset;
}

// ---- style sheet ----

// Cuts the rule that starts with `prefix` (through its `suffix`) and appends the
// new one, so each managed rule appears once.
void QZQComboBox::replaceStyleRule(const QString& prefix, const QString& suffix,
                                   const QString& rule)
{
    QString& sheet = d->m_styleSheet;
    const int at = sheet.indexOf(prefix, 0, Qt::CaseSensitive);
    // With "QListView::item {background: #ffffff;}X" in the sheet and #000000 asked for, X is kept
    // and the new rule follows it. If the suffix is not found, only the prefix is cut. The new
    // rule goes last, where it wins over earlier rules of equal weight.
    if (at >= 0) {
        const QString head = sheet.left(at);
        QString tail = sheet.mid(at + prefix.size());
        const int end = tail.indexOf(suffix, 0, Qt::CaseSensitive);
        if (end >= 0)
            tail = tail.mid(end + suffix.size());
        sheet = head + tail;
    }
    sheet += rule;
    applyStyleSheet();
}

void QZQComboBox::applyStyleSheet()
{
    if (d->m_styleBatch > 0) {
        d->m_sheetPending = true;
        return;
    }
    // Replaces the whole sheet with the kept text, so rules a caller set directly with
    // setStyleSheet after construction are gone after this.
    setStyleSheet(d->m_styleSheet);
}

void QZQComboBox::restyleLineEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    const QString sheet = QString(kLineEditStyle).arg(d->m_itemTextColors[0].name());
    // Only the box's own edit can wait for the end of the batch, because endStyleUpdate looks up
    // just that one; another edit is styled at once.
    if (d->m_styleBatch > 0 && edit == lineEdit()) {
        d->m_editSheet = sheet; // the last one asked for, as applying each in turn leaves it
        return;
    }
    edit->setStyleSheet(sheet);
}

void QZQComboBox::beginStyleUpdate()
{
    ++d->m_styleBatch;
}

void QZQComboBox::endStyleUpdate()
{
    // Batches nest: after two begins the first end only lowers the count from 2 to 1, and the
    // second applies what is pending. An end without a begin is ignored.
    if (d->m_styleBatch == 0 || --d->m_styleBatch > 0)
        return;
    if (d->m_sheetPending) {
        d->m_sheetPending = false;
        setStyleSheet(d->m_styleSheet);
    }
    if (!d->m_editSheet.isNull()) {
        QLineEdit* edit = lineEdit();
        // An equal sheet is not set again, which saves another polish of the edit.
        if (edit && edit->styleSheet() != d->m_editSheet)
            edit->setStyleSheet(d->m_editSheet);
        d->m_editSheet = QString();
    }
}

void QZQComboBox::changeEditColor(QString)
{
    // Works only as a slot: when called directly there is no sender, and restyleLineEdit returns
    // on null.
    restyleLineEdit(qobject_cast<QLineEdit*>(sender()));
}

void QZQComboBox::drawTextChange(QString text)
{
    setShowText(text);
}

// ---- popup ----

void QZQComboBox::sizeRows()
{
    QListWidget* list = d->m_pListWidget;
    if (d->m_itemWidth == 0)
        d->m_itemWidth = width();
    if (d->m_bAutoItemWidth) {
        // The rows are at least as wide as the box inside its borders: a box of 200 with a border
        // of 1 starts at 198, and a wider row raises that.
        int widest = width() - 2 * d->m_borderWidth;
        forEachRow([&](QZQComboBoxItem* row, QListWidgetItem* entry, int) {
            widest = qMax(widest, row->calcItemWidth(entry->text(), d->m_itemFont));
        });
        setItemWidth(widest);
        // setItemWidth has just switched measuring off; without this line the next opening would
        // keep today's width even if longer texts were added.
        d->m_bAutoItemWidth = true;
    }
    const int n = list->count();
    const int spacing = d->m_pItemAttribute->m_spacing;
    for (int i = 0; i < n; ++i) {
        QZQComboBoxItem* row = madeRow(i);
        int extra = 0;
        // The gap between two rows is shared by both: the upper takes the larger half, the lower
        // the rest. With spacing 3 and height 19, three entries without separators get 21, 22 and
        // 20, which leaves 2 + 1 between neighbours. Spacing 1 goes wholly to the upper row.
        if (i > 0 && spacing > 1)
            extra += spacing / 2;
        if (i < n - 1)
            extra += (spacing + 1) / 2;
        if (row)
            extra += row->separatorHeight();
        list->item(i)->setSizeHint(QSize(d->m_itemWidth, d->m_itemHeight + extra));
        if (row)
            row->setFixedWidth(d->m_itemWidth);
    }
}

void QZQComboBox::showPopup()
{
    resetBtnState();
    makePopup();
    if (isRowMode()) {
        makeRows();
        // Has to run before the base class shows the popup, because Qt works out the popup's
        // height from the size hints set here.
        sizeRows();
    }
    QComboBox::showPopup();
    if (lineEdit())
        restyleLineEdit(lineEdit());
    // Comes after the base call, which places the frame itself. A zero offset keeps Qt's place;
    // any other shifts the frame sideways and puts its top at the box's lower edge.
    if (d->m_popupOffset != QPoint(0, 0)) {
        if (QFrame* frame = popupFrame()) {
            frame->move(frame->x() + d->m_popupOffset.x(),
                        mapToGlobal(QPoint(0, 0)).y() + height());
        }
    }
    // Qt scrolls to the current entry on opening; this makes the list start at its first row
    // instead.
    if (d->m_pListWidget)
        d->m_pListWidget->scrollToTop();
}

void QZQComboBox::hidePopup()
{
    if (d->m_pListWidget)
        d->m_pListWidget->scrollToTop();
    QComboBox::hidePopup();
}

// ---- events ----

void QZQComboBox::contextMenuEvent(QContextMenuEvent* e)
{
    // Qt hands the event to the text field, hidden unless the box takes typing: it opened a
    // text-editing menu (Undo ... Select All) over a box that has no text to edit. Such a
    // right click is the widget's below, as on the rest of a list row.
    if (lineEdit() && !lineEdit()->isHidden())
        QComboBox::contextMenuEvent(e);
    else
        e->ignore();
}

void QZQComboBox::mousePressEvent(QMouseEvent* e)
{
    // On an editable box with an arrow button, even one whose edit is hidden, Qt does not get the
    // press and so cannot open the popup from it. The arrow button or the mouse release does that;
    // emitClicked goes out either way.
    if (!(d->m_pArrowButton && isEditable())) {
        mousePressEventDraw(e);
        QComboBox::mousePressEvent(e);
    }
    emit emitClicked();
}

void QZQComboBox::mouseReleaseEvent(QMouseEvent* e)
{
    mouseReleaseEventDraw(e);
    QComboBox::mouseReleaseEvent(e);
    // With a visible edit a click is for placing the text cursor, so only a box without typing
    // opens its popup on release.
    if (lineEdit() && lineEdit()->isHidden())
        emit emitShowPopup();
}

void QZQComboBox::enterEvent(QEvent* e)
{
    enterEventDraw(e);
    QComboBox::enterEvent(e);
}

void QZQComboBox::leaveEvent(QEvent* e)
{
    leaveEventDraw(e);
    QComboBox::leaveEvent(e);
}

void QZQComboBox::changeEvent(QEvent* e)
{
    changeEventDraw(e);
    const bool passedToPopup = e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange;
    if (passedToPopup && !popupFrame()) {
        // The base class would make the popup here only to hand it the change.
        d->m_bPopupBehind = true;
        QWidget::changeEvent(e);
        // A resize event with an unchanged size gets QComboBox to place its line edit anew, which
        // the skipped base handler would otherwise have done for the new style or font.
        QResizeEvent placeEdit(size(), size());
        QComboBox::resizeEvent(&placeEdit);
        return;
    }
    if (passedToPopup)
        catchUpPopup(); // the base class made the popup itself on the way
    QComboBox::changeEvent(e);
}

void QZQComboBox::resizeEvent(QResizeEvent* e)
{
    QComboBox::resizeEvent(e);
    // Runs after the base class; a stretched button follows the new size, while one that keeps its
    // size stays at its margins.
    layoutArrowButton();
}

void QZQComboBox::showEvent(QShowEvent* e)
{
    QComboBox::showEvent(e);
    layoutArrowButton();
}

// Without a face the stock look is drawn; its hidden line edit would leave the
// face empty, so the current text is drawn as for a plain list.
void QZQComboBox::paintPlain()
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    if (lineEdit() && lineEdit()->isHidden())
        opt.editable = false;
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void QZQComboBox::paintEvent(QPaintEvent* e)
{
    if (!isCustomDraw())
        return paintPlain();
    QLineEdit* edit = lineEdit();
    // The face draws the text only while no edit shows it, or it would appear twice.
    setTextDrawable(edit ? edit->isHidden() : !isEditable());
    QMargins m = drawTextMargins();
    if (QZQBaseButton* btn = d->m_pArrowButton) {
        // Keeps the text clear of a button in the right half: with width 100 and the button at 80,
        // a right margin below 20 is raised to 20. It is never lowered here, and once raised the
        // test fails, so later paints do not set it again.
        if (btn->x() > width() / 2 && m.right() < width() - btn->x()) {
            m.setRight(width() - btn->x());
            setDrawTextMargins(m);
        }
    }
    if (isEditable() && edit) {
        const QRect area(QPoint(m.left(), m.top()),
                         QPoint(width() - 1 - m.right(), height() - 1 - m.bottom()));
        // Qt places the edit by the style, not by the text margins. It is moved only when its left
        // edge is off, so an ordinary paint does not set geometry and sheet each time.
        if (edit->x() != m.left()) {
            edit->setGeometry(area);
            restyleLineEdit(edit);
        }
    }
    QZQBaseRectImageDraw::paintEvent(e);
    QPainter painter(this);
    // Drawn last, so that the face does not cover the focus mark.
    KitAccess::drawFocus(painter, this);
}
