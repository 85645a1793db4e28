#pragma once
#include "QComboBoxItemAttribute.h"
#include "QZQBaseRectImageDraw.h"

#include <QWidget>

class QListWidgetItem;

// One row of a skinned combo box's popup: paints its entry's text and icon over
// its own background, with spacing bands, a separator and an embedded widget.
class QZQComboBoxItem : public QWidget, public QZQBaseRectImageDraw
{
    Q_OBJECT
public:
    QZQComboBoxItem(QWidget* parent, QListWidgetItem* item);
    ~QZQComboBoxItem() override;

    void setItemAttribute(QComboBoxItemAttribute attribute);
    QComboBoxItemAttribute itemAttribute() const;
    int calcItemWidth(QString text, QFont font);
    void setWidgtPos(QPoint pos);
    void setWidgt(QWidget* widget);
    QWidget* getWidgt() const;
    int index() const;
    void setSeparatorHeight(int height);
    int separatorHeight() const;
    bool isHover() const;

    QListWidgetItem* listItem() const;
    // The entry is going away: the row forgets it before it is freed.
    void detachListItem();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QListWidgetItem* m_pListItem;
    QComboBoxItemAttribute* m_pAttribute;
    bool m_bHover = false;
    QWidget* m_pWidgt = nullptr;
    int m_separatorHeight = 0;
};
