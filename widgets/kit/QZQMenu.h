/*
 * Declares a QMenu whose look is held in one attribute record, reached through a private style;
 * the setters change single fields, setStyleAttribute the whole record. The addMenu overloads hide
 * those of QMenu, so a submenu created by title is skinned too.
 */
#pragma once

#include "QZQMenuStyleAttribute.h"

#include <QMenu>

class QZQMenuStyle;
struct QZQMenuPrivate;

// The kit's pop-up menu: frameless, translucent and drawn by its own QZQMenuStyle.
class QZQMenu : public QMenu
{
    Q_OBJECT
public:
    explicit QZQMenu(QWidget* parent = nullptr);
    QZQMenu(const QString& title, QWidget* parent = nullptr);
    ~QZQMenu() override;

    // Called by both constructors; a further call starts again from default attributes.
    void InitMenu();
    QAction* addMenu(QZQMenu* menu);
    QZQMenu* addMenu(const QString& title);
    QZQMenu* addMenu(const QIcon& icon, const QString& title);

    void setStyleAttribute(QZQMenuStyleAttribute* attribute);
    QZQMenuStyleAttribute* styleAttribute();
    void setBackgroundImage(QString path, bool unused);
    void setRadioImage(QString path);
    void setCheckStateImage(QString checkedPath, QString uncheckedPath);
    void setFrameWidth(int width);
    void setFrameColor(QColor color);
    void setAreaColor(QColor color);
    void setSeparatorColor(QColor color);
    void setItemColor(QColor color);
    void setItemTextColor(QColor color);
    void setItemSelectColor(QColor color);
    void setItemTextSelectColor(QColor color);
    void setItemEabledColor(QColor color);
    void setItemTextEabledColor(QColor color);
    void setItemWidth(int width);
    void setItemHeight(int height);

protected:
    bool event(QEvent* e) override;

private:
    // Owned by the menu; it also holds the style, which the destructor deletes first.
    QZQMenuPrivate* d;
};
