#pragma once

#include "QCustomImageWidget.h"

#include <QList>

class QAction;
class QMenu;

// The drop-down list of the first widget set: a sprite face showing the current
// item that opens a menu of the items under itself when pressed. A field of its dialog: it
// takes the focus (a click, Tab), keeps Return and keypad Enter, and opens its menu on Space,
// F4 and Alt+Down or Alt+Up.
class QCustomComboBox : public QCustomImageWidget
{
    Q_OBJECT
public:
    struct Item {
        QString text;
        QString dataString;
        void* data = nullptr;
    };

    explicit QCustomComboBox(QWidget* parent = nullptr);
    ~QCustomComboBox() override;

    void addItem(QString text);
    void addItems(QStringList texts);
    void addItemIcon(int index, QString path);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }
    QString currentText() const;
    bool IsValid(int index) const;
    int size() const { return m_actions.size(); }
    int count() const { return m_actions.size(); }
    bool isEmpty() const { return m_actions.isEmpty(); }
    QString itemText(int index) const;
    void setItemDataString(int index, QString text);
    QString itemDataString(int index) const;
    void setItemData(int index, void* data);
    void* itemData(int index) const;
    void setIndexText(int index, QString text);
    void setEditText(QString text);
    void clear();
    // Removes the item (the last one for an index out of range); the current item
    // stays current, or its neighbour takes over when it is the one removed.
    void DeleteItem(int index);
    void setItemStyleSheet(QString styleSheet);
    void setShowItemRect(QRect rect);
    void setPopupX(int x) { m_popupX = x; }
    void setItemDefaultW(int w) { m_itemDefaultW = w; }
    void setItemFontPointSize(int size) { m_itemFontPointSize = size; }

    QMenu* menu() const { return m_menu; }

signals:
    void activated(int index);
    void currentIndexChanged(int index);
    void emitShowItemMenu();

public slots:
    void OnAction();
    void ShowItemMenu();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyMenuFont();
    void fitItemSize(const QString& text);
    void showCurrent();

    QMenu* m_menu = nullptr;
    QList<QAction*> m_actions;
    QList<Item*> m_items;
    bool m_bAutoWidth = true;
    int m_itemDefaultW = 0;
    int m_currentIndex = -1;
    int m_popupX = 0;
    QString m_styleSheet;
    int m_itemFontPointSize = 8;
};
