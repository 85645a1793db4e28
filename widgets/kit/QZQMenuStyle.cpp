/*
 * Draws and measures menu rows from the colours, images and sizes in the attribute record and
 * leaves other elements to the base style. QMenu asks for sizes through pixelMetric and
 * sizeFromContents and paints through drawPrimitive and drawControl; a row goes on to
 * _DrawMenuItem, which lays fills, check mark, icon, text and arrow over each other in a fixed
 * order. iconColumnWidth ties drawIcon and drawMenuText together, so the text starts beside the
 * icon. The rectangles of check mark, icon, text and arrow are computed for left to right and
 * mirrored by visualRect.
 */
#include "QZQMenuStyle.h"

#include "QBaseImageDraw.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace
{

// Gives null for a null option, an option of another type or one that is not a menu item, so
// callers need to test only the result.
const QStyleOptionMenuItem* menuItemOf(const QStyleOption* option)
{
    auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || item->version < 1 || item->type != QStyleOption::SO_MenuItem)
        return nullptr;
    return item;
}

// A disabled row under the cursor does not count as selected and gets no highlight.
bool isSelected(const QStyleOption* option)
{
    return (option->state & QStyle::State_Selected) && (option->state & QStyle::State_Enabled);
}

// A combo box passes itself as the widget when the rows of its list are drawn as menu items.
bool inComboBox(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}

// An image at its logical size, centred in the rectangle and clipped to it.
void drawCentredClipped(QPainter* painter, const QRect& rect, const QImage& image)
{
    // Pictures are taken to hold twice the logical size: one of 28 by 28 pixels exactly fills the
    // 14 by 14 check rectangle, and a larger one loses its edges to the clip.
    const QSize logical(image.width() / 2, image.height() / 2);
    const QRect target(rect.left() + (rect.width() - logical.width()) / 2,
                       rect.top() + (rect.height() - logical.height()) / 2, logical.width(),
                       logical.height());
    painter->save();
    painter->setClipRect(rect);
    painter->drawImage(target, image);
    painter->restore();
}

} // namespace

// With no base style given, QProxyStyle works on the native one.
QZQMenuStyle::QZQMenuStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr)), m_pAttribute(new QZQMenuStyleAttribute)
{
}

QZQMenuStyle::~QZQMenuStyle()
{
    delete m_pAttribute;
}

// The factor is the percentage of a, from 0 to 100, and alpha comes from a. Both products are
// truncated before they are added: 225 and 144 at 50 give 112 + 72 = 184.
QColor QZQMenuStyle::mergedColors(const QColor& a, const QColor& b, int factor)
{
    QColor result = a;
    result.setRed(factor * a.red() / 100 + (100 - factor) * b.red() / 100);
    result.setGreen(factor * a.green() / 100 + (100 - factor) * b.green() / 100);
    result.setBlue(factor * a.blue() / 100 + (100 - factor) * b.blue() / 100);
    return result;
}

int QZQMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const
{
    switch (metric) {
    // No margins, so the frame width alone separates the rows from the menu's edge.
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 0;
    case PM_MenuPanelWidth:
        return m_pAttribute->m_frameWidth;
    case PM_SmallIconSize:
        return m_pAttribute->m_iconSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void QZQMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    if (element != PE_FrameMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    if (m_pAttribute->m_bgImage.isNull())
        painter->fillRect(option->rect, m_pAttribute->m_frameColor);
    else
        QBaseImageDraw::drawBtnImageBg(*painter, option->rect, m_pAttribute->m_bgImage, true);
    painter->restore();
}

void QZQMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    if (element == CE_MenuItem) {
        if (const QStyleOptionMenuItem* item = menuItemOf(option))
            _DrawMenuItem(item, painter, widget);
        // An option that is no menu item draws nothing and is not handed to the base style either.
        return;
    }
    if (element == CE_MenuEmptyArea) {
        painter->save();
        painter->fillRect(option->rect, m_pAttribute->m_areaColor);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize QZQMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& contentsSize, const QWidget* widget) const
{
    // With neither size fixed the base style measures the row; with one fixed, the other is
    // computed below.
    const QStyleOptionMenuItem* item = type == CT_MenuItem ? menuItemOf(option) : nullptr;
    if (!item || (m_pAttribute->m_itemWidth <= 0 && m_pAttribute->m_itemHeight <= 0))
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const int m = item->maxIconWidth;
    const bool c = item->menuHasCheckableItems;
    int w;
    int h;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        w = 10;
        h = 2;
    } else {
        w = contentsSize.width();
        // A font height of 16 gives 24; an icon 15 high asks for only 19, so the text decides.
        h = item->fontMetrics.height() + 8;
        if (!item->icon.isNull()) {
            const int s = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            h = std::max(h, item->icon.actualSize(QSize(s, s)).height() + 4);
        }
    }
    if (item->text.contains(QLatin1Char('\t')))
        w += 32;
    // For text 60 wide, icons 16 wide and checkable items in the menu, the width becomes 60 + 22 +
    // 4 + 2 + 52 = 140.
    if (m > 0)
        w += m + 6;
    // Tops the column up to the 20 pixels that iconColumnWidth reserves at least in a menu.
    if (c && m < 20)
        w += 20 - m;
    if (m > 0 || c)
        w += 2;
    w += 52;
    // Fixed values are applied last and hold for separators too.
    if (m_pAttribute->m_itemWidth > 0)
        w = m_pAttribute->m_itemWidth;
    if (m_pAttribute->m_itemHeight > 0)
        h = m_pAttribute->m_itemHeight;
    return QSize(w, h);
}

// Each step paints over the one before, so the fills that cover the row must come before the icon,
// text and arrow. The outer save and restore keeps the pen change away from whatever is painted
// next.
void QZQMenuStyle::_DrawMenuItem(const QStyleOptionMenuItem* item, QPainter* painter,
                                 const QWidget* widget) const
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->fillRect(item->rect, m_pAttribute->m_itemColor);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawSeparator(item, painter, widget);
        painter->restore();
        return;
    }
    if (isSelected(item))
        painter->fillRect(item->rect, m_pAttribute->m_itemSelectColor);
    if (!inComboBox(widget))
        drawCheckState(item, painter, widget);
    if (!(item->state & State_Enabled)) {
        painter->save();
        painter->fillRect(item->rect, m_pAttribute->m_itemEabledColor);
        painter->restore();
    }
    drawIcon(item, painter, widget);
    drawMenuText(item, painter, widget);
    drawArrow(item, painter, widget);
    painter->restore();
}

void QZQMenuStyle::drawSeparator(const QStyleOptionMenuItem* item, QPainter* painter,
                                 const QWidget*) const
{
    painter->save();
    // Room taken by the title. Text 40 wide gives 45, so in a row from 0 to 199 the line runs from
    // 50 to 194, or from 5 to 149 when the direction is right to left.
    int w = 0;
    if (!item->text.isEmpty()) {
        painter->setFont(item->font);
        proxy()->drawItemText(painter, item->rect.adjusted(5, 0, -5, 0),
                              Qt::AlignLeft | Qt::AlignVCenter, item->palette,
                              item->state & State_Enabled, item->text, QPalette::Text);
        w = QFontMetrics(item->font).horizontalAdvance(item->text) + 5;
    }
    // _DrawMenuItem has turned the pen off, so the line needs one set here.
    painter->setPen(m_pAttribute->m_separatorColor);
    const QRect& r = item->rect;
    const bool ltr = item->direction == Qt::LeftToRight;
    const int y = (r.top() + r.bottom()) / 2;
    painter->drawLine(r.left() + 5 + (ltr ? w : 0), y, r.right() - 5 - (ltr ? 0 : w), y);
    painter->restore();
}

void QZQMenuStyle::drawCheckState(const QStyleOptionMenuItem* item, QPainter* painter,
                                  const QWidget* widget) const
{
    if (item->checkType == QStyleOptionMenuItem::NotCheckable)
        return;
    const QRect& r = item->rect;
    // The square is centred in height: in a row 28 high, starting at 0, it covers 7 to 20.
    const QRect checkRect =
        visualRect(item->direction, r, QRect(r.left() + 7, r.center().y() - 6, 14, 14));
    if (item->checkType & QStyleOptionMenuItem::Exclusive) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // An unchecked exclusive item shows no mark at all; a checked one without a picture gets a
        // dot 6 pixels wide.
        if (item->checked) {
            painter->setPen(Qt::NoPen);
            if (!m_pAttribute->m_radioImage.isNull()) {
                drawCentredClipped(painter, checkRect, m_pAttribute->m_radioImage);
            } else {
                painter->setBrush(isSelected(item) ? m_pAttribute->m_itemTextSelectColor
                                                   : m_pAttribute->m_itemTextColor);
                painter->drawEllipse(checkRect.adjusted(4, 4, -4, -4));
            }
        }
        painter->restore();
        return;
    }
    // A checkable item with an icon shows its state through the sunken panel in drawIcon instead.
    if (!item->icon.isNull())
        return;
    const QImage& image =
        item->checked ? m_pAttribute->m_checkedImage : m_pAttribute->m_uncheckedImage;
    if (!image.isNull()) {
        drawCentredClipped(painter, checkRect, image);
        return;
    }
    QStyleOptionButton box;
    // Copies only the fields common to all style options, so the type stays that of a button. The
    // rectangle and state must be set after it, or the row's own would be used.
    box.QStyleOption::operator=(*item);
    box.rect = checkRect;
    box.state = (item->state & ~(State_On | State_Off)) | (item->checked ? State_On : State_Off);
    proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
}

// The minimum of 20 keeps room for the check mark, which covers 7 to 20 from the row's left while
// the text starts at 20 + 7 = 27. In a combo box no mark is drawn, so a row without an icon needs
// no column.
int QZQMenuStyle::iconColumnWidth(const QStyleOptionMenuItem* item, const QWidget* widget) const
{
    if (inComboBox(widget))
        return item->icon.isNull() ? 0 : item->maxIconWidth;
    return std::max(item->maxIconWidth, 20);
}

void QZQMenuStyle::drawIcon(const QStyleOptionMenuItem* item, QPainter* painter,
                            const QWidget* widget) const
{
    const QRect& r = item->rect;
    const QRect column =
        visualRect(item->direction, r,
                   QRect(r.left() + 4, r.top(), iconColumnWidth(item, widget), r.height()));
    if (item->icon.isNull())
        return;
    QIcon::Mode mode = QIcon::Normal;
    if (isSelected(item))
        mode = QIcon::Active;
    else if (!(item->state & State_Enabled))
        mode = QIcon::Disabled;
    const QIcon::State state = item->checked ? QIcon::On : QIcon::Off;
    QSize size;
    // A combo box brings its own icon size; a menu gets m_iconSize through pixelMetric.
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        size = combo->iconSize();
    } else {
        const int s = proxy()->pixelMetric(PM_SmallIconSize, item, widget);
        size = QSize(s, s);
    }
    const QPixmap pixmap = item->icon.pixmap(size, mode, state);
    painter->save();
    painter->setPen(m_pAttribute->m_itemTextColor);
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        QStyleOptionButton panel;
        panel.QStyleOption::operator=(*item);
        panel.rect = column;
        panel.state = item->state | State_Sunken;
        if (isSelected(item))
            panel.palette.setColor(
                QPalette::Button,
                mergedColors(m_pAttribute->m_itemColor, m_pAttribute->m_itemSelectColor, 50));
        proxy()->drawPrimitive(PE_PanelButtonCommand, &panel, painter, widget);
    }
    // Pixmap sizes count device pixels: 30 at ratio 2 is 15 logical pixels. In a column from 4 to
    // 23 such an icon is placed at 13 - 7 = 6.
    const qreal ratio = pixmap.devicePixelRatio();
    const int pw = int(pixmap.width() / ratio);
    const int ph = int(pixmap.height() / ratio);
    const int x = (column.left() + column.right()) / 2 - (pw - 1) / 2;
    const int y = (column.top() + column.bottom()) / 2 - (ph - 1) / 2;
    painter->drawPixmap(x, y, pixmap);
    painter->restore();
}

void QZQMenuStyle::drawMenuText(const QStyleOptionMenuItem* item, QPainter* painter,
                                const QWidget* widget) const
{
    QColor pen =
        isSelected(item) ? m_pAttribute->m_itemTextSelectColor : m_pAttribute->m_itemTextColor;
    const bool disabled = !(item->state & State_Enabled);
    if (disabled)
        pen = m_pAttribute->m_itemTextEabledColor;
    QString text = item->text;
    if (text.isEmpty())
        return;
    const QRect& r = item->rect;
    const int checkColumn = iconColumnWidth(item, widget);
    // In a row from 0 to 199 with a column of 20 and a tabWidth of 50, the text spans 27 to 135
    // and the shortcut runs from there to 199.
    const QRect textRect =
        visualRect(item->direction, r,
                   QRect(QPoint(r.left() + checkColumn + 7, r.top() + 8),
                         QPoint(r.right() - item->tabWidth - 14, r.bottom() - 8)));
    // The text rectangle is 16 pixels lower than the row, so in a low row the text would be cut
    // without TextDontClip.
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine |
                Qt::AlignLeft;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    // The etched copy lights the text from below-right: it reads as disabled only where the
    // disabled item is lighter than its text. On a dark menu it would outshine enabled items.
    const bool etched = disabled && !isSelected(item) &&
                        proxy()->styleHint(SH_EtchDisabledText, item, widget) &&
                        m_pAttribute->m_itemEabledColor.lightness() > pen.lightness();
    painter->save();
    painter->setPen(pen);
    // What follows the tab is the shortcut text; only the part before it is drawn as the label.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QRect shortcutRect = visualRect(
            item->direction, r, QRect(textRect.topRight(), QPoint(r.right(), textRect.bottom())));
        const QString shortcut = text.mid(tab + 1);
        if (etched) {
            painter->setPen(m_pAttribute->m_itemTextColor);
            painter->drawText(shortcutRect.adjusted(1, 1, 1, 1), flags, shortcut);
            painter->setPen(pen);
        }
        painter->drawText(shortcutRect, flags, shortcut);
        text = text.left(tab);
    }
    QFont font = item->font;
    // A font sized in pixels reports no point size, so the real one is taken from QFontInfo.
    font.setPointSizeF(QFontInfo(item->font).pointSizeF());
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setWeight(QFont::Bold);
    // Set after the shortcut is drawn, so the bold weight of a default item reaches the label
    // only.
    painter->setFont(font);
    if (etched) {
        painter->setPen(item->palette.light().color());
        painter->drawText(textRect.adjusted(1, 1, 1, 1), flags, text);
        painter->setPen(pen);
    }
    painter->drawText(textRect, flags, text);
    painter->restore();
}

void QZQMenuStyle::drawArrow(const QStyleOptionMenuItem* item, QPainter* painter,
                             const QWidget*) const
{
    if (item->menuItemType != QStyleOptionMenuItem::SubMenu)
        return;
    const QRect& r = item->rect;
    // In a row from 0 to 199 that is 24 high, d is 10 and the box covers 187 to 196 across and 7
    // to 16 down, which puts the tip at (197, 12).
    const int d = (r.height() - 4) / 2;
    const QRect box = visualRect(item->direction, r,
                                 QRect(r.right() - 2 - d, r.top() + r.height() / 2 - d / 2, d, d));
    const qreal x1 = box.left(), y1 = box.top(), x2 = box.right(), y2 = box.bottom();
    QPolygonF triangle;
    // QRect's right and bottom name the last pixel inside, so 1 is added to reach the outer edge.
    if (item->direction == Qt::LeftToRight)
        triangle << QPointF(x1, y1) << QPointF(x2 + 1, y1 + (y2 + 1 - y1) / 2)
                 << QPointF(x1, y2 + 1);
    else
        triangle << QPointF(x2 + 1, y1) << QPointF(x1, y1 + (y2 + 1 - y1) / 2)
                 << QPointF(x2 + 1, y2 + 1);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(isSelected(item) ? m_pAttribute->m_itemTextSelectColor
                                       : m_pAttribute->m_itemTextColor);
    painter->drawPolygon(triangle);
    painter->restore();
}
