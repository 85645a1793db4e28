#pragma once

#include <QPointer>
#include <QTableView>

class QBaseDetailsModel;
class QZQBaseSortModel;
class QZQBaseStyleDelegate;
struct QZQTableViewPrivate;

// The kit's table: whole-row selection, drag and drop and sorting; it tracks the row
// under the pointer for the models' and the delegate's hover colours and buttons,
// shows a cell's text as a plain-text tool tip once the pointer has rested on it,
// and reports Return and current-row changes. It holds the models and the delegate
// weakly: their owner may delete them first. UI thread only.
class QZQTableView : public QTableView
{
    Q_OBJECT
public:
    typedef QString (*ToolTipCallBack)(const QModelIndex&);

    explicit QZQTableView(QWidget* parent = nullptr);
    ~QZQTableView() override;

    void InitView();
    // The objects whose hover row the view keeps; the caller still installs the model
    // and the delegate with the QTableView setters.
    void setSourceModel(QBaseDetailsModel* model);
    void setSortModel(QZQBaseSortModel* model);
    void setStyleDelegate(QZQBaseStyleDelegate* delegate);

    // Starts the 100 ms tool-tip check whatever the flag; with it off none is shown.
    void SetToolTip(bool on);
    void SetToolTipShowTime(int ms);
    void setToolTipCallBack(ToolTipCallBack callBack);
    bool mouseIsInCtrlRect() const;
    void dragFinish();
    void updateRow(int row);
    int hoverRow() const;
    int hoverColumn() const;

signals:
    void emitCurrentChanged(QModelIndex current);
    void emitEnterSelect();

public slots:
    virtual void isReShowToolTipText(int row, int column);
    virtual QString showToolTipText(const QModelIndex& index);
    void showToolTip(int row, int column);
    void OnToolTipTimer();

protected slots:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void clearHover();

    QZQTableViewPrivate* d;
};
