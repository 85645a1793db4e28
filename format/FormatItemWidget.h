#pragma once
#include <QList>
#include <QScrollArea>
#include <QString>

class FormatItem;
class QGridLayout;
class QImageWidget;
class QPlistRead;
class QVBoxLayout;
class QZQScrollBar;

// The scrolling grid of the format tiles of one category: five columns filled round-robin,
// the chosen tile selected and the others normal. Owns its tiles.
class FormatItemWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit FormatItemWidget(QWidget* parent = nullptr);
    ~FormatItemWidget() override;

    // Replaces every tile with the tiles of the category (none for an unknown one).
    void RefreshItem(QString categories, QPlistRead* reader, bool hideSet);
    // Selects the tile(s) of the id, every other tile normal; emits nothing.
    void setDefaultItem(QString itemID);
    void AdjustItemPos(FormatItem* item);
    QString getSelItemIcon() const;

    const QList<FormatItem*>& items() const { return m_items; }
    FormatItem* currentItem() const { return m_curItem; }
    // The tiles of column 0 to 4, top to bottom.
    QList<FormatItem*> column(int index) const;

signals:
    void emitItemPress(QString categories, QString itemName);
    void emitClickBtnSet(QString itemID);
    void emitClickFormatWgt();
    void emitDoubleClick();

public slots:
    void ItemPress(QString categories, QString itemID, bool all);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QImageWidget* m_scrollAreaWidget = nullptr;
    QGridLayout* m_Layout = nullptr;
    QVBoxLayout* m_LayoutL1 = nullptr;
    QVBoxLayout* m_LayoutL2 = nullptr;
    QVBoxLayout* m_LayoutM = nullptr;
    QVBoxLayout* m_LayoutR2 = nullptr;
    QVBoxLayout* m_LayoutR1 = nullptr;
    QZQScrollBar* m_scrollBar = nullptr;
    QList<FormatItem*> m_items;
    FormatItem* m_curItem = nullptr;
};
