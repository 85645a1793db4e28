/*
 * Follows the pointer over the table and passes the hovered row to the models and the delegate,
 * and shows a cell's text once the pointer has rested there. Each mouse move first compares the
 * new cell with the stored one to restart the tool-tip wait, then updateRow repaints and stores
 * the row, and the column is stored last. A polling timer compares the time of the last cell
 * change with the wait. Leaving the view or its viewport resets the hover to -1.
 */
#include "QZQTableView.h"

#include "QBaseDetailsModel.h"
#include "QZQBaseSortModel.h"
#include "QZQBaseStyleDelegate.h"

#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

struct QZQTableViewPrivate {
    int m_nHoverRow = -1;
    int m_nHoverColumn = -1;
    QPointer<QBaseDetailsModel> m_sourceModel;
    QPointer<QZQBaseSortModel> m_sortModel;
    QPointer<QZQBaseStyleDelegate> m_styleDelegate;
    bool m_bToolTip = false;
    int m_nToolTipTime = 1000;
    QTimer* m_pToolTipTimer = nullptr;
    // Invalid until the pointer first changes cell, which keeps OnToolTipTimer from showing
    // anything before that.
    QDateTime m_lastCellChange;
    bool m_bToolTipShown = false;
    // Set when a drag ends and used up by the next mouse move.
    bool m_bDragFinished = false;
    QZQTableView::ToolTipCallBack m_toolTipCallBack = nullptr;
};

QZQTableView::QZQTableView(QWidget* parent) : QTableView(parent), d(new QZQTableViewPrivate)
{
    InitView();
    d->m_pToolTipTimer = new QTimer(this);
    // The timer does not run until SetToolTip starts it.
    connect(d->m_pToolTipTimer, &QTimer::timeout, this, &QZQTableView::OnToolTipTimer);
}

QZQTableView::~QZQTableView()
{
    delete d;
}

void QZQTableView::InitView()
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(27);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setShowGrid(false);
    setSortingEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void QZQTableView::setSourceModel(QBaseDetailsModel* model)
{
    d->m_sourceModel = model;
}
void QZQTableView::setSortModel(QZQBaseSortModel* model)
{
    d->m_sortModel = model;
}
void QZQTableView::setStyleDelegate(QZQBaseStyleDelegate* delegate)
{
    d->m_styleDelegate = delegate;
}

void QZQTableView::SetToolTip(bool on)
{
    d->m_bToolTip = on;
    d->m_pToolTipTimer->start(100);
}

void QZQTableView::SetToolTipShowTime(int ms)
{
    d->m_nToolTipTime = ms;
}
void QZQTableView::setToolTipCallBack(ToolTipCallBack callBack)
{
    d->m_toolTipCallBack = callBack;
}

bool QZQTableView::mouseIsInCtrlRect() const
{
    return d->m_styleDelegate && d->m_styleDelegate->mouseInCtrlRect();
}

void QZQTableView::dragFinish()
{
    d->m_bDragFinished = true;
}
int QZQTableView::hoverRow() const
{
    return d->m_nHoverRow;
}
int QZQTableView::hoverColumn() const
{
    return d->m_nHoverColumn;
}

void QZQTableView::mouseMoveEvent(QMouseEvent* e)
{
    QTableView::mouseMoveEvent(e);
    QPoint pos = e->pos();
    if (d->m_bDragFinished) {
        // After a drag the event's position is stale; the pointer is where it is now.
        d->m_bDragFinished = false;
        pos = viewport()->mapFromGlobal(QCursor::pos());
    }
    const int row = indexAt(pos).row();
    const int column = indexAt(e->pos()).column();
    // Has to come before the hover row and column are stored, since it compares the new cell with
    // them.
    isReShowToolTipText(row, column);
    updateRow(row);
    d->m_nHoverColumn = column;
}

void QZQTableView::isReShowToolTipText(int row, int column)
{
    if (row == d->m_nHoverRow && column == d->m_nHoverColumn)
        return;
    d->m_bToolTipShown = false;
    // The rest time counts from here, so every change of cell starts the wait again.
    d->m_lastCellChange = QDateTime::currentDateTime();
    // An empty text makes QToolTip hide the tip of the cell just left.
    QToolTip::showText(QPoint(0, 0), QString());
}

void QZQTableView::updateRow(int row)
{
    if (row == d->m_nHoverRow)
        return;
    if (d->m_sortModel)
        d->m_sortModel->setHoverRow(row);
    if (d->m_sourceModel)
        d->m_sourceModel->setHoverRow(row);
    // With neither model set, the delegate alone learns the row; the stored hover row is left as
    // it is.
    if (!d->m_sortModel && !d->m_sourceModel) {
        if (d->m_styleDelegate)
            d->m_styleDelegate->setHoverRow(row);
        return;
    }
    if (QAbstractItemModel* m = model()) {
        // Both the row left and the row entered are repainted, so m_nHoverRow must still hold the
        // old one: going from row 2 to row 5 in three columns asks for six cell updates. A row of
        // -1 gives invalid indexes, which update() ignores.
        for (int column = m->columnCount() - 1; column >= 0; --column) {
            update(m->index(d->m_nHoverRow, column));
            update(m->index(row, column));
        }
    }
    d->m_nHoverRow = row;
    if (d->m_styleDelegate)
        d->m_styleDelegate->setHoverRow(row);
}

// Tells the models and the delegate that no row is hovered. The old row is repainted before it is
// forgotten, and coming back to the same row then counts as a change.
void QZQTableView::clearHover()
{
    if (d->m_sortModel)
        d->m_sortModel->setHoverRow(-1);
    if (d->m_styleDelegate)
        d->m_styleDelegate->setHoverRow(-1);
    if (d->m_sourceModel)
        d->m_sourceModel->setHoverRow(-1);
    if (QAbstractItemModel* m = model()) {
        for (int column = m->columnCount() - 1; column >= 0; --column)
            update(m->index(d->m_nHoverRow, column));
    }
    d->m_nHoverRow = -1;
    d->m_nHoverColumn = -1;
}

void QZQTableView::leaveEvent(QEvent* e)
{
    QTableView::leaveEvent(e);
    clearHover();
}

bool QZQTableView::viewportEvent(QEvent* e)
{
    const bool result = QTableView::viewportEvent(e);
    // Moving from the rows onto the header leaves no row hovered either.
    if (e->type() == QEvent::Leave)
        clearHover();
    return result;
}

// Runs on every tick. With ticks of 100 ms and the default wait of 1000 ms, the tip comes at the
// first tick that finds the pointer at least 1000 ms in the same cell.
void QZQTableView::OnToolTipTimer()
{
    if (d->m_bToolTipShown || !d->m_lastCellChange.isValid())
        return;
    if (d->m_lastCellChange.msecsTo(QDateTime::currentDateTime()) < d->m_nToolTipTime)
        return;
    // Set even if no tip results, so a cell without text is asked once and not on every tick.
    d->m_bToolTipShown = true;
    showToolTip(d->m_nHoverRow, d->m_nHoverColumn);
}

void QZQTableView::showToolTip(int row, int column)
{
    if (!d->m_bToolTip || !model())
        return;
    const QModelIndex index = model()->index(row, column);
    // Covers a hover row or column of -1, when the pointer is over no cell.
    if (!index.isValid())
        return;
    QString text = showToolTipText(index);
    // The callback's answer replaces the cell's text even when it is empty, which suppresses the
    // tip.
    if (d->m_toolTipCallBack)
        text = d->m_toolTipCallBack(index);
    if (text.isEmpty())
        return;
    // Names and titles come from the files' own tags: never let them be markup.
    if (Qt::mightBeRichText(text))
        text = Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
    QToolTip::showText(QCursor::pos(), text);
}

QString QZQTableView::showToolTipText(const QModelIndex& index)
{
    if (!index.isValid())
        return QString();
    // The index comes from the view's own model, so mapping it relies on the sort model being the
    // one installed in the view.
    if (d->m_sortModel)
        return d->m_sortModel->mapToSource(index).data(Qt::DisplayRole).toString();
    if (d->m_sourceModel)
        return index.data(Qt::DisplayRole).toString();
    return QString();
}

void QZQTableView::keyPressEvent(QKeyEvent* e)
{
    // Return is consumed even with nothing selected and never reaches QTableView. The keypad's
    // Enter is a different key and takes the ordinary path.
    if (e->key() == Qt::Key_Return) {
        if (selectionModel() && !selectionModel()->selectedRows().isEmpty())
            emit emitEnterSelect();
        e->accept();
        return;
    }
    // QWidget's handler leaves the key unaccepted, so Tab can move the focus on instead of
    // stepping through cells as QTableView would.
    if (e->key() == Qt::Key_Tab) {
        QWidget::keyPressEvent(e);
        return;
    }
    QTableView::keyPressEvent(e);
}

void QZQTableView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click on a cell button is the button's, not the row's.
    if (mouseIsInCtrlRect())
        return;
    QTableView::mouseDoubleClickEvent(e);
}

void QZQTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The current index turns invalid when, for example, the model is reset; listeners are not
    // told of that.
    if (current.isValid())
        emit emitCurrentChanged(current);
}

void QZQTableView::startDrag(Qt::DropActions supportedActions)
{
    QTableView::startDrag(supportedActions);
    // The base call returns only when the drag is over, so the flag is set in time for the first
    // mouse move after it.
    d->m_bDragFinished = true;
}

bool QZQTableView::event(QEvent* e)
{
    const bool result = QTableView::event(e);
    // Keeps the viewport clear of a visible scroll bar: a view 400 wide with a bar of 15 limits it
    // to 385.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize) {
        const QScrollBar* bar = verticalScrollBar();
        viewport()->setMaximumWidth(width() - (bar && bar->isVisible() ? bar->width() : 0));
    }
    return result;
}

void QZQTableView::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
}
