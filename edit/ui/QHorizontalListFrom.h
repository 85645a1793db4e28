#pragma once
#include <QColor>
#include <QList>
#include <QWidget>

#include "Ui_QHorizontalListFrom.h"

class QHorizontalListItem;
class QPaintEvent;
class QScrollArea;
class QScrollBar;

// A one-row, horizontally scrolling strip of thumbnail items (effects, frames, sound
// effects). A click selects one item alone and reports its index when it changes; the
// forms set and clear the selection silently. Owns its items. User-interface thread only.
class QHorizontalListFrom : public QWidget, public Ui::QHorizontalListFrom
{
    Q_OBJECT
public:
    explicit QHorizontalListFrom(QWidget* parent = nullptr);
    ~QHorizontalListFrom() override;

    void addListItem(QString imagePath, QString title);
    void clear();
    void setBackgroundColor(QColor color);
    void setCurrentIndex(int index);
    void clearSelectState();
    int getCurrentIndex() const { return m_currentIndex; }
    void setHorizontalScrollBar(QScrollBar* bar);
    void setVerticalScrollBar(QScrollBar* bar);
    QScrollArea* getScrollArea() const { return m_scrollArea; }

    QList<QHorizontalListItem*> items() const { return m_items; }

signals:
    void currentIndexChanged(int index);

public slots:
    void itemMousePress();
    void itemMouseShiftPress() {}
    void itemMouseCtrlPress() {}
    void itemShowTreeMenu() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = QColor(74, 74, 74, 255);
    QList<QHorizontalListItem*> m_items;
    QHorizontalListItem* m_currentItem = nullptr;
    int m_currentIndex = -1;
};
