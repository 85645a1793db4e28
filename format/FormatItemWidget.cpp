/*
 * Fills a scroll area with the format tiles of one category and tracks the chosen one. RefreshItem
 * makes a tile per record of the reader, AdjustItemPos places it and connects its press to
 * ItemPress, which resets the other tiles. m_items keeps the tiles in creation order and m_curItem
 * points to one of them or is null, so both have to change together when tiles are deleted.
 */
#include "FormatItemWidget.h"

#include "FormatItem.h"
#include "QImageWidget.h"
#include "QInitCtrlStyle.h"
#include "QPlistRead.h"
#include "QZQScrollBar.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

FormatItemWidget::FormatItemWidget(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("FormatItemWidget");
    setWindowTitle("ScrollArea");
    resize(690, 470);
    setMinimumSize(690, 470);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setWidgetResizable(true);

    m_scrollAreaWidget = new QImageWidget;
    m_scrollAreaWidget->setObjectName("m_scrollAreaWidget");
    m_Layout = new QGridLayout(m_scrollAreaWidget);
    m_Layout->setContentsMargins(0, 0, 3, 3);
    m_Layout->setHorizontalSpacing(6);
    m_Layout->setVerticalSpacing(8);
    // Pointers to the members, listed from left to right, so the loop can create each box and
    // store it in its member.
    QVBoxLayout** boxes[] = {&m_LayoutL1, &m_LayoutL2, &m_LayoutM, &m_LayoutR2, &m_LayoutR1};
    for (int c = 0; c < 5; ++c) {
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        *boxes[c] = new QVBoxLayout;
        (*boxes[c])->setSpacing(8);
        // The tiles get a box of their own inside the column, so the spacers below never mix with
        // them and new tiles can simply be appended.
        column->addLayout(*boxes[c]);
        // Takes up the height left under the tiles and so keeps short columns at the top.
        column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        column->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_Layout->addLayout(column, 0, c);
    }
    // Called after the layout is in place, as QScrollArea requires; it also makes the scroll area
    // the owner of the widget.
    setWidget(m_scrollAreaWidget);

    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Window, QColor(31, 24, 48));
    setPalette(p);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // Together with the translucent attribute this lets whatever lies behind the grid show
    // through.
    viewport()->setAutoFillBackground(false);

    m_scrollBar = new QZQScrollBar(this);
    QInitCtrlStyle::InitZqScrollBar(m_scrollBar);
    // The scroll area deletes its former bar and takes ownership of this one.
    setVerticalScrollBar(m_scrollBar);
}

FormatItemWidget::~FormatItemWidget()
{
    qDeleteAll(m_items);
    m_items.clear();
}

void FormatItemWidget::RefreshItem(QString categories, QPlistRead* reader, bool hideSet)
{
    // Deletes the tiles at once, so this must not run directly from a tile's signal: the tile
    // would vanish while its own handler is still working.
    qDeleteAll(m_items);
    m_items.clear();
    // Would otherwise point to a deleted tile.
    m_curItem = nullptr;
    if (!reader)
        return;
    const std::list<FormatBaseInfo*>* infos =
        reader->getCategoriesInfoList(categories.toStdString());
    if (!infos)
        return;
    for (const FormatBaseInfo* info : *infos) {
        if (!info)
            continue;
        // The scroll area is only the first parent; adding the tile to a layout moves it to the
        // content widget.
        auto* item = new FormatItem(this);
        item->setId(QString::fromStdString(info->id));
        item->setIcon(QString::fromStdString(info->icon));
        item->setItemName(QString::fromStdString(info->title));
        item->setCategories(QString::fromStdString(info->category));
        item->setHiddenSet(hideSet);
        item->setExtName(QString::fromStdString(info->ext));
        connect(item, &FormatItem::emitOnSet, this, &FormatItemWidget::emitClickBtnSet);
        connect(item, &FormatItem::emitItemDoubleClick, this, &FormatItemWidget::emitDoubleClick);
        AdjustItemPos(item);
    }
}

// Takes over the tile, which is deleted on the next refresh. The count n already includes it, so
// the seventh tile goes to box (7 - 1) % 5 = 1, the second column.
void FormatItemWidget::AdjustItemPos(FormatItem* item)
{
    if (!item)
        return;
    m_items.append(item);
    const int n = m_items.size();
    connect(item, &FormatItem::emitItemPress, this, &FormatItemWidget::ItemPress);
    QVBoxLayout* boxes[] = {m_LayoutL1, m_LayoutL2, m_LayoutM, m_LayoutR2, m_LayoutR1};
    boxes[(n - 1) % 5]->addWidget(item);
    // The layout would show a tile only at the next turn of the event loop.
    item->show();
}

QList<FormatItem*> FormatItemWidget::column(int index) const
{
    QList<FormatItem*> tiles;
    QVBoxLayout* boxes[] = {m_LayoutL1, m_LayoutL2, m_LayoutM, m_LayoutR2, m_LayoutR1};
    // An index outside 0 to 4 gives an empty list.
    if (index < 0 || index > 4)
        return tiles;
    for (int i = 0; i < boxes[index]->count(); ++i) {
        if (auto* tile = qobject_cast<FormatItem*>(boxes[index]->itemAt(i)->widget()))
            tiles << tile;
    }
    return tiles;
}

// Works out the pressed tile from sender(), so it has to be reached through a tile's signal; a
// direct call finds no sender, resets every tile and leaves none current.
void FormatItemWidget::ItemPress(QString categories, QString itemID, bool all)
{
    // Emitted before m_curItem changes: a slot that calls getSelItemIcon at this point still gets
    // the previous tile's icon.
    if (!all)
        emit emitItemPress(categories, itemID);
    m_curItem = nullptr;
    auto* pressed = qobject_cast<FormatItem*>(sender());
    for (FormatItem* item : m_items) {
        if (item == pressed)
            m_curItem = item;
        else
            item->setItemState(FormatItemNormal);
    }
}

void FormatItemWidget::setDefaultItem(QString itemID)
{
    for (FormatItem* item : m_items) {
        if (item->getItemID() == itemID) {
            item->setItemState(FormatItemSelected);
            // If several tiles share the id, all are selected and the last becomes the current
            // one.
            m_curItem = item;
        } else {
            item->setItemState(FormatItemNormal);
        }
    }
}

QString FormatItemWidget::getSelItemIcon() const
{
    return m_curItem ? m_curItem->getIcon() : QString();
}

// Tiles keep the presses they receive, so this reports left clicks beside them.
void FormatItemWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit emitClickFormatWgt();
}

// Deliberately paints nothing; the tiles are widgets and draw themselves.
void FormatItemWidget::paintEvent(QPaintEvent*) {}
