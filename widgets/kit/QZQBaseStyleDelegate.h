#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QVector>

class QDelegateControl;
struct QZQBaseStyleDelegatePrivate;

// Paints and handles the table's rows: selected-row colours (a deleted row keeps its
// own text colour), a line under every row, an image check box with text in the
// check column, and per column a group of image buttons drawn in the cells (on the
// hovered row by default) that react to hover, press and release. The delegate does
// not own the column controls; their owner deletes them. UI thread only.
class QZQBaseStyleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QZQBaseStyleDelegate(QObject* parent = nullptr);
    ~QZQBaseStyleDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    virtual bool editorControlEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index);
    virtual void drawBottomLine(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const;
    virtual void drawControl(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const;
    virtual void DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const;

    // Where each button of the control stands in a cell.
    static QVector<QRect> buttonRects(const QDelegateControl& control, const QRect& cell);

    void setSelectedBackgroundColor(QColor color);
    QColor getSelectedBackgroundColor() const;
    void setSelectedTextColor(QColor color);
    QColor getSelectedTextColor() const;
    void setBottomLineColor(QColor color);
    void setDrawBottomLine(bool draw);

    bool addButtonWidget(QDelegateControl* control);
    void removeColumnWidget(int column);

    void setHoverRow(int row);
    int hoverRow() const;
    void setMouseInCtrlRect(bool inside);
    bool mouseInCtrlRect() const;
    void setMouseState(int state);
    int getMouseState() const;
    void setMousePoint(QPoint point);
    QPoint getMousePoint() const;

    void setCheckInColumn(int column);
    void setCheckboxEnable(bool enabled);
    bool checkboxEnable() const;
    void setCheckboxImage(QString unchecked, QString partially, QString checked);
    QImage* unCheckedImage() const;
    QImage* partiallyImage() const;
    QImage* checkedImage() const;
    void setCheckboxOffest(int all);
    void setCheckboxOffest(int left, int top, int right, int bottom);
    void getCheckboxOffest(int& left, int& top, int& right, int& bottom) const;
    void setCheckboxPos(QPoint pos);
    QPoint checkboxPos() const;
    int checkboxWidth() const;
    int checkboxHeight() const;
    void setCheckTextSpacing(int spacing);

signals:
    void clickWidgt(QModelIndex index);
    void emitCheckStateChange(QModelIndex index, int state);

private:
    QRect checkboxRect(const QRect& cell) const;
    void repaintCell(const QStyleOptionViewItem& option, const QModelIndex& index);

    QMap<int, QDelegateControl*> m_controls;
    QZQBaseStyleDelegatePrivate* d;
};
