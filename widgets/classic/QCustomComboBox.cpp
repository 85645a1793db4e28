/*
 * Runs a drop-down list whose entries live in two parallel lists, the menu actions and the item
 * records, which must be added to and removed from together. A mouse press opens the menu through
 * a queued signal; the chosen action arrives in OnAction(), which calls setCurrentIndex() and then
 * emits activated(). The face shows the text of the current action, and a current index of -1
 * means that there is no item.
 */
#include "QCustomComboBox.h"

#include "KitAccess.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace
{
const char kItemRule[] = "QMenu:item{height:%1px;width:%2;}";
}

QCustomComboBox::QCustomComboBox(QWidget* parent) : QCustomImageWidget(parent)
{
    // A field: a click or Tab gives it the keys, so that Return stays here rather than press
    // the button that last had them (a format tile's Set slides the settings panel away).
    setFocusPolicy(Qt::StrongFocus);
    m_itemDefaultW = width() - 8;
    m_menu = new QMenu(this);
    // Queued, so the menu opens only after mousePressEvent() has finished, the base class's part
    // included.
    connect(this, &QCustomComboBox::emitShowItemMenu, this, &QCustomComboBox::ShowItemMenu,
            Qt::QueuedConnection);
    clear();
}

QCustomComboBox::~QCustomComboBox()
{
    // Only the item records need deleting here; the actions and the menu are children of this
    // widget.
    qDeleteAll(m_items);
}

void QCustomComboBox::applyMenuFont()
{
    // Point sizes of the design are pixel sizes here, as everywhere in the kit.
    QFont font = m_menu->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(m_itemFontPointSize);
    m_menu->setFont(font);
}

void QCustomComboBox::fitItemSize(const QString& text)
{
    applyMenuFont();
    const QFontMetrics metrics(m_menu->font());
    const int w = metrics.horizontalAdvance(text);
    // The width only grows: from 92, a text 100 wide makes it 105, and shorter texts leave it
    // there.
    if (w > m_itemDefaultW)
        m_itemDefaultW = w + 5;
    // Built from m_styleSheet each time, so that item rules of earlier calls do not pile up.
    m_menu->setStyleSheet(m_styleSheet +
                          QString(kItemRule).arg(metrics.height() + 5).arg(m_itemDefaultW));
}

void QCustomComboBox::addItem(QString text)
{
    m_items.append(new Item{text, QString(), nullptr});
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, &QCustomComboBox::OnAction);
    m_menu->addAction(action);
    m_actions.append(action);
    // The first item becomes current at once, which emits currentIndexChanged(0) before the caller
    // can attach data to it. Both lists must already hold the item, since handlers may read it.
    if (m_currentIndex < 0)
        setCurrentIndex(0);
    if (m_bAutoWidth)
        fitItemSize(text);
}

void QCustomComboBox::addItems(QStringList texts)
{
    for (const QString& text : texts)
        addItem(text);
}

void QCustomComboBox::addItemIcon(int index, QString path)
{
    if (!IsValid(index))
        return;
    m_actions[index]->setIcon(QIcon(path));
}

void QCustomComboBox::showCurrent()
{
    const QString text = IsValid(m_currentIndex) ? m_actions[m_currentIndex]->text() : QString();
    setBtnText(text);
    setToolTip(text);
}

void QCustomComboBox::setCurrentIndex(int index)
{
    // An index out of range is ignored, so this cannot clear the selection. Setting the current
    // index again still emits the signal.
    if (!IsValid(index))
        return;
    m_currentIndex = index;
    showCurrent();
    emit currentIndexChanged(index);
}

QString QCustomComboBox::currentText() const
{
    return IsValid(m_currentIndex) ? m_items[m_currentIndex]->text : QString("");
}

bool QCustomComboBox::IsValid(int index) const
{
    // Checks m_actions, but also guards m_items, as both lists have the same length.
    return index >= 0 && index < m_actions.size();
}

QString QCustomComboBox::itemText(int index) const
{
    return IsValid(index) ? m_items[index]->text : QString("");
}

void QCustomComboBox::setItemDataString(int index, QString text)
{
    if (IsValid(index))
        m_items[index]->dataString = text;
}

QString QCustomComboBox::itemDataString(int index) const
{
    return IsValid(index) ? m_items[index]->dataString : QString();
}

void QCustomComboBox::setItemData(int index, void* data)
{
    // The pointer is only stored; deleting the item does not free what it points to.
    if (IsValid(index))
        m_items[index]->data = data;
}

void* QCustomComboBox::itemData(int index) const
{
    return IsValid(index) ? m_items[index]->data : nullptr;
}

void QCustomComboBox::setIndexText(int index, QString text)
{
    if (!IsValid(index))
        return;
    // Changes the shown text alone: itemText() and currentText() go on returning the text given to
    // addItem().
    m_actions[index]->setText(text);
    if (index == m_currentIndex)
        showCurrent();
}

void QCustomComboBox::setEditText(QString text)
{
    // Changes the face only, until the current item is next shown; the items and the index stay as
    // they are.
    setBtnText(text);
}

void QCustomComboBox::clear()
{
    // The actions belong to this widget, not to the menu, so QMenu::clear() only takes them out
    // and they are deleted next. No currentIndexChanged is emitted.
    m_menu->clear();
    qDeleteAll(m_actions);
    m_actions.clear();
    qDeleteAll(m_items);
    m_items.clear();
    m_currentIndex = -1;
    setBtnText(QString());
}

void QCustomComboBox::DeleteItem(int index)
{
    if (m_actions.isEmpty())
        return;
    if (!IsValid(index))
        index = m_actions.size() - 1;
    QAction* action = m_actions.takeAt(index);
    m_menu->removeAction(action);
    delete action;
    delete m_items.takeAt(index);

    // The current index keeps naming the same item; when that item is the one
    // removed, the next (or else the previous) takes its place.
    if (index > m_currentIndex)
        return;
    // With item 2 current, removing item 0 makes the index 1. Removing item 2 itself keeps the
    // index, now naming the next item, or steps back if it was last; when the list empties it
    // becomes -1. The signal is sent even if only the number changed.
    if (index < m_currentIndex) {
        --m_currentIndex;
    } else if (m_currentIndex >= m_actions.size()) {
        m_currentIndex = m_actions.size() - 1;
    }
    showCurrent();
    emit currentIndexChanged(m_currentIndex);
}

void QCustomComboBox::setItemStyleSheet(QString styleSheet)
{
    m_styleSheet = styleSheet;
    m_menu->setStyleSheet(styleSheet);
}

void QCustomComboBox::setShowItemRect(QRect r)
{
    applyMenuFont();
    // Appended to the menu's present style sheet, so setItemStyleSheet() has to come first: it
    // would replace this rule. Automatic width is turned off because the next addItem() would
    // otherwise overwrite the fixed size.
    m_menu->setStyleSheet(m_menu->styleSheet() + QString(kItemRule).arg(r.height()).arg(r.width()));
    m_bAutoWidth = false;
}

void QCustomComboBox::ShowItemMenu()
{
    if (m_actions.isEmpty())
        return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // popup() returns at once; the choice comes later through OnAction().
    m_menu->popup(QPoint(origin.x() + m_popupX, origin.y() + height()));
}

void QCustomComboBox::OnAction()
{
    // Called other than by one of the actions, this finds no index and does nothing; choosing the
    // current item again emits nothing either.
    const int index = m_actions.indexOf(qobject_cast<QAction*>(sender()));
    if (index < 0 || index == m_currentIndex)
        return;
    setCurrentIndex(index);
    // Sent only for a choice from the menu, while currentIndexChanged also follows changes made by
    // code.
    emit activated(index);
}

void QCustomComboBox::mousePressEvent(QMouseEvent* e)
{
    emit emitShowItemMenu();
    QCustomImageWidget::mousePressEvent(e);
}

void QCustomComboBox::mouseReleaseEvent(QMouseEvent* e)
{
    QCustomImageWidget::mouseReleaseEvent(e);
}

void QCustomComboBox::enterEvent(QEvent* e)
{
    QCustomImageWidget::enterEvent(e);
}

void QCustomComboBox::leaveEvent(QEvent* e)
{
    QCustomImageWidget::leaveEvent(e);
}

void QCustomComboBox::keyPressEvent(QKeyEvent* e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning without the base class leaves the event accepted, so it does not travel on to
        // the parent dialog.
        return; // kept, as a field keeps it
    case Qt::Key_Space:
    case Qt::Key_F4:
        ShowItemMenu();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (alt) {
            ShowItemMenu();
            return;
        }
        // Without Alt the arrow keys go to the base class and do not change the item.
        break;
    default:
        break;
    }
    QCustomImageWidget::keyPressEvent(e);
}

void QCustomComboBox::focusInEvent(QFocusEvent* e)
{
    QCustomImageWidget::focusInEvent(e);
    // The focus frame is part of the painting, so gaining or losing the focus needs a repaint.
    update();
}

void QCustomComboBox::focusOutEvent(QFocusEvent* e)
{
    QCustomImageWidget::focusOutEvent(e);
    update();
}

void QCustomComboBox::paintEvent(QPaintEvent* e)
{
    QCustomImageWidget::paintEvent(e);
    // Created after the base class has painted, since a widget can have only one active painter,
    // and so that the focus frame lies on top of the face.
    QPainter painter(this);
    KitAccess::drawFocus(painter, this);
}
