/*
 * Paints one popup row back to front: background, spacing bands, icon, text, then separator. Text,
 * row number and current state are read from the list entry at each paint, while colours, spacing
 * and alignment come from an attribute block the row owns and copies in and out by value. The
 * entry is only borrowed, so detachListItem() must run before it is freed, or the next paint would
 * follow a dangling pointer.
 */
#include "QZQComboBoxItem.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>

QZQComboBoxItem::QZQComboBoxItem(QWidget* parent, QListWidgetItem* item)
    : QWidget(parent), QZQBaseRectImageDraw(this), m_pListItem(item),
      m_pAttribute(new QComboBoxItemAttribute)
{
    setDrawTextMargins(5, 0, 0, 0);
    setBtnMode(true);
}

QZQComboBoxItem::~QZQComboBoxItem()
{
    delete m_pAttribute;
}

void QZQComboBoxItem::setItemAttribute(QComboBoxItemAttribute attribute)
{
    *m_pAttribute = attribute;
    update();
}

QComboBoxItemAttribute QZQComboBoxItem::itemAttribute() const
{
    return *m_pAttribute;
}

int QZQComboBoxItem::calcItemWidth(QString text, QFont font)
{
    const QMargins m = drawTextMargins();
    // For example, 40 pixels of text with side margins of 5 and 0 gives 46, one pixel more than
    // the sum.
    return QFontMetrics(font).horizontalAdvance(text) + m.left() + m.right() + 1;
}

void QZQComboBoxItem::setWidgtPos(QPoint pos)
{
    m_pAttribute->m_widgetPos = pos;
}

void QZQComboBoxItem::setWidgt(QWidget* widget)
{
    m_pWidgt = widget;
}

QWidget* QZQComboBoxItem::getWidgt() const
{
    return m_pWidgt;
}

int QZQComboBoxItem::index() const
{
    // A detached row, or an entry that is in no list, has no position and gives -1.
    if (!m_pListItem || !m_pListItem->listWidget())
        return -1;
    return m_pListItem->listWidget()->row(m_pListItem);
}

void QZQComboBoxItem::setSeparatorHeight(int height)
{
    m_separatorHeight = height;
}

int QZQComboBoxItem::separatorHeight() const
{
    return m_separatorHeight;
}

bool QZQComboBoxItem::isHover() const
{
    return m_bHover;
}

QListWidgetItem* QZQComboBoxItem::listItem() const
{
    return m_pListItem;
}

void QZQComboBoxItem::detachListItem()
{
    m_pListItem = nullptr;
}

// Presses and releases go on to the list, which selects the entry.
void QZQComboBoxItem::mousePressEvent(QMouseEvent* e)
{
    mousePressEventDraw(e);
    QWidget::mousePressEvent(e);
}

void QZQComboBoxItem::mouseReleaseEvent(QMouseEvent* e)
{
    mouseReleaseEventDraw(e);
    QWidget::mouseReleaseEvent(e);
}

void QZQComboBoxItem::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
}

void QZQComboBoxItem::enterEvent(QEvent* e)
{
    enterEventDraw(e);
    QWidget::enterEvent(e);
    m_bHover = true;
    update();
}

void QZQComboBoxItem::leaveEvent(QEvent* e)
{
    leaveEventDraw(e);
    QWidget::leaveEvent(e);
    m_bHover = false;
    update();
}

void QZQComboBoxItem::changeEvent(QEvent* e)
{
    changeEventDraw(e);
    QWidget::changeEvent(e);
}

void QZQComboBoxItem::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_pWidgt)
        return;
    // Works on a copy, so a negative coordinate stays stored as "place it for me" and is worked
    // out again at each show. A 20 pixel widget in a 30 pixel row lands at y = 5.
    QPoint pos = m_pAttribute->m_widgetPos;
    if (pos.x() < 0)
        pos.setX(2);
    if (pos.y() < 0)
        pos.setY((height() - m_pWidgt->height()) / 2);
    m_pWidgt->move(pos);
}

void QZQComboBoxItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QComboBoxItemAttribute& a = *m_pAttribute;
    QListWidget* list = m_pListItem ? m_pListItem->listWidget() : nullptr;

    p.setPen(Qt::NoPen);
    // Cleared on each paint so a row that stops being current loses its checked state. With a
    // hover colour set, current wins over hover; without one, the hovered row takes the selected
    // colour and the current row is not marked.
    setCheckState(false);
    QColor fill = a.m_bgColor;
    if (a.m_bHoverColorSet) {
        if (list && list->currentItem() == m_pListItem) {
            fill = a.m_selectedColor;
            setCheckState(true);
        } else if (m_bHover) {
            fill = a.m_hoverColor;
        }
    } else if (m_bHover) {
        fill = a.m_selectedColor;
    }
    p.fillRect(rect(), fill);

    // Neighbouring rows share the gap: spacing 5 paints 2 pixels at the top and 3 at the bottom,
    // and spacing 1 only the bottom one. The list's outer edges get no band, and the bottom band
    // sits above the separator.
    if (a.m_spacing > 0 && list) {
        const int row = list->row(m_pListItem);
        if (row > 0 && a.m_spacing > 1)
            p.fillRect(0, 0, width(), a.m_spacing / 2, a.m_spacingColor);
        if (row < list->count() - 1) {
            const int band = (a.m_spacing + 1) / 2;
            p.fillRect(0, height() - band - m_separatorHeight, width(), band, a.m_spacingColor);
        }
    }

    p.setPen(QPen());
    p.setBrush(QBrush());
    if (m_pListItem)
        setDrawText(m_pListItem->text());
    drawIcon(p);
    if (alignment() != a.m_alignment)
        setAlignment(a.m_alignment);
    drawRectText(p);

    if (m_separatorHeight > 0)
        p.fillRect(1, height() - m_separatorHeight, width() - 2, m_separatorHeight,
                   a.m_separatorColor);
}
