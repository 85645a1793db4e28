/*
 * Gives each menu a QZQMenuStyle of its own and turns the setters into writes to that style's
 * attribute record. InitMenu creates the style during construction, so the record exists before a
 * setter can run. The style reads the record when Qt measures or paints the menu; apart from
 * setBackgroundImage, the setters request no repaint. A submenu made by addMenu starts with its
 * own style and default attributes, so it does not take over the look of its parent.
 */
#include "QZQMenu.h"

#include "KitImages.h"
#include "QZQMenuStyle.h"

#include <QFile>

struct QZQMenuPrivate {
    QZQMenuStyle* m_pStyle = nullptr;
};

QZQMenu::QZQMenu(QWidget* parent) : QMenu(parent), d(new QZQMenuPrivate)
{
    InitMenu();
}

QZQMenu::QZQMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), d(new QZQMenuPrivate)
{
    InitMenu();
}

QZQMenu::~QZQMenu()
{
    // QWidget::setStyle does not take ownership, so the style has to be deleted here.
    delete d->m_pStyle;
    delete d;
}

// Running it again replaces the style, which puts every attribute back to its default.
void QZQMenu::InitMenu()
{
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    QZQMenuStyle* previous = d->m_pStyle;
    d->m_pStyle = new QZQMenuStyle;
    // The new style is installed before the old one is deleted, because setStyle still uses the
    // old one to unpolish the widget.
    setStyle(d->m_pStyle);
    // The replaced style is no longer used by anyone.
    delete previous;
}

QAction* QZQMenu::addMenu(QZQMenu* menu)
{
    return QMenu::addMenu(menu);
}

QZQMenu* QZQMenu::addMenu(const QString& title)
{
    // The new menu is a child of this one and is deleted with it.
    auto* menu = new QZQMenu(title, this);
    QMenu::addAction(menu->menuAction());
    return menu;
}

QZQMenu* QZQMenu::addMenu(const QIcon& icon, const QString& title)
{
    QZQMenu* menu = addMenu(title);
    menu->setIcon(icon);
    return menu;
}

// Copies the record, so the caller keeps its own; null changes nothing.
void QZQMenu::setStyleAttribute(QZQMenuStyleAttribute* attribute)
{
    if (attribute)
        *d->m_pStyle->attribute() = *attribute;
}

// The pointer leads into the live style and is valid until InitMenu runs again or the menu is
// destroyed.
QZQMenuStyleAttribute* QZQMenu::styleAttribute()
{
    return d->m_pStyle->attribute();
}

void QZQMenu::setBackgroundImage(QString path, bool)
{
    d->m_pStyle->attribute()->m_bgImage = KitImages::sharedImage(path);
    update();
}

void QZQMenu::setRadioImage(QString path)
{
    d->m_pStyle->attribute()->m_radioImage = KitImages::loadSkin(path);
}

void QZQMenu::setCheckStateImage(QString checkedPath, QString uncheckedPath)
{
    d->m_pStyle->attribute()->m_checkedImage = KitImages::loadSkin(checkedPath);
    d->m_pStyle->attribute()->m_uncheckedImage = KitImages::loadSkin(uncheckedPath);
}

void QZQMenu::setFrameWidth(int width)
{
    d->m_pStyle->attribute()->m_frameWidth = width;
}
void QZQMenu::setFrameColor(QColor color)
{
    d->m_pStyle->attribute()->m_frameColor = color;
}
void QZQMenu::setAreaColor(QColor color)
{
    d->m_pStyle->attribute()->m_areaColor = color;
}
void QZQMenu::setSeparatorColor(QColor color)
{
    d->m_pStyle->attribute()->m_separatorColor = color;
}
void QZQMenu::setItemColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemColor = color;
}
void QZQMenu::setItemTextColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemTextColor = color;
}
void QZQMenu::setItemSelectColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemSelectColor = color;
}
void QZQMenu::setItemTextSelectColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemTextSelectColor = color;
}
void QZQMenu::setItemEabledColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemEabledColor = color;
}
void QZQMenu::setItemTextEabledColor(QColor color)
{
    d->m_pStyle->attribute()->m_itemTextEabledColor = color;
}
// With both width and height at zero or less, the item size is left to the base style.
void QZQMenu::setItemWidth(int width)
{
    d->m_pStyle->attribute()->m_itemWidth = width;
}
void QZQMenu::setItemHeight(int height)
{
    d->m_pStyle->attribute()->m_itemHeight = height;
}

bool QZQMenu::event(QEvent* e)
{
    // Everything the menu draws comes from its style; its keyboard, shortcut and
    // show handling stay with QMenu.
    return QMenu::event(e);
}
