/*
 * Keeps a list of items in the order they were added, and that position is the index the owner
 * sees. A press arrives as a signal from the item, resets the others and is passed on as
 * currentIndexChanged only if the item differs from m_currentItem. The setters for the selection
 * update the same pointer without emitting, so an owner can load its state without triggering its
 * own change handler.
 */
#include "QHorizontalListFrom.h"

#include <QPainter>
#include <QScrollBar>

#include "QHorizontalListItem.h"

QHorizontalListFrom::QHorizontalListFrom(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
}

QHorizontalListFrom::~QHorizontalListFrom()
{
    clear();
}

void QHorizontalListFrom::addListItem(QString imagePath, QString title)
{
    auto* item = new QHorizontalListItem(m_scrollAreaWidget);
    connect(item, &QHorizontalListItem::emitMousePress, this, &QHorizontalListFrom::itemMousePress);
    connect(item, &QHorizontalListItem::emitMouseShiftPress, this,
            &QHorizontalListFrom::itemMouseShiftPress);
    connect(item, &QHorizontalListItem::emitMouseCtrlPress, this,
            &QHorizontalListFrom::itemMouseCtrlPress);
    connect(item, &QHorizontalListItem::emitShowTreeMenu, this,
            &QHorizontalListFrom::itemShowTreeMenu);
    item->setBackgroundColor(m_backgroundColor);
    item->setItem(imagePath, title);
    m_listLayout->addWidget(item);
    m_items.append(item);
}

// Deletes the items at once, so it must not be called while one of them is still handling an event
// or emitting a signal.
void QHorizontalListFrom::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
    m_currentItem = nullptr;
}

void QHorizontalListFrom::setBackgroundColor(QColor color)
{
    m_backgroundColor = color;
    QPalette pal = m_scrollArea->palette();
    pal.setColor(QPalette::All, QPalette::Window, color);
    m_scrollArea->setPalette(pal);
    for (QHorizontalListItem* item : qAsConst(m_items))
        item->setBackgroundColor(color);
    update();
}

// An index outside the list changes nothing. Clicking the item set here is not reported, as it is
// already the current one.
void QHorizontalListFrom::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setMouseState(i == index ? QBaseItem::Selected : QBaseItem::Normal);
    m_currentItem = m_items.at(index);
    m_currentIndex = index;
}

// Forgetting the current item makes the next click count as a change, even on the item chosen
// before.
void QHorizontalListFrom::clearSelectState()
{
    for (QHorizontalListItem* item : qAsConst(m_items))
        if (item->getMouseState() != QBaseItem::Normal)
            item->setMouseState(QBaseItem::Normal);
    m_currentIndex = -1;
    m_currentItem = nullptr;
}

void QHorizontalListFrom::setHorizontalScrollBar(QScrollBar* bar)
{
    m_scrollArea->setHorizontalScrollBar(bar);
}

void QHorizontalListFrom::setVerticalScrollBar(QScrollBar* bar)
{
    m_scrollArea->setVerticalScrollBar(bar);
}

// Only the other items are reset here; the pressed item updates its own cover in its
// mousePressEvent.
void QHorizontalListFrom::itemMousePress()
{
    auto* clicked = qobject_cast<QHorizontalListItem*>(sender());
    for (QHorizontalListItem* item : qAsConst(m_items))
        if (item != clicked)
            item->setMouseState(QBaseItem::Normal);
    if (clicked == m_currentItem)
        return;
    m_currentItem = clicked;
    emit currentIndexChanged(m_items.indexOf(clicked));
}

void QHorizontalListFrom::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_backgroundColor);
}
