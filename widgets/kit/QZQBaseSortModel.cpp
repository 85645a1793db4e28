/*
 * Sits between a details model and its view, deciding which rows show, in what order, in what
 * colours and with what check state. Filtering, colouring and checking look through the proxy
 * index to the source row's IBaseChunk. Check changes are written straight to that chunk, and the
 * combined state of the visible rows is then worked out by visibleSummary and sent out by
 * OnItemStateChange.
 */
#include "QZQBaseSortModel.h"

#include "IBaseChunk.h"
#include "QBaseDetailsModel.h"

#include <QBrush>

QZQBaseSortModel::QZQBaseSortModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QVariant QZQBaseSortModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The proxy's own row number is used, not the source's, so the colours follow the order on
    // screen after a sort or filter.
    if (role == Qt::BackgroundRole)
        return QBrush(rowBackground(index.row()));
    if (role == Qt::ForegroundRole) {
        IBaseChunk* chunk = QBaseDetailsModel::chunkOf(mapToSource(index));
        return QBrush(rowText(index.row(), chunk && chunk->isDeleted()));
    }
    return QSortFilterProxyModel::data(index, role);
}

bool QZQBaseSortModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 ||
        (role != Qt::CheckStateRole && role != Qt::UserRole))
        return QSortFilterProxyModel::setData(index, value, role);
    IBaseChunk* chunk = QBaseDetailsModel::chunkOf(mapToSource(index));
    if (chunk && chunk->getCheckEnable()) {
        chunk->SetCheck(value.toInt());
        // The chunk was changed without going through the source model, so the proxy has to
        // announce the change itself.
        emit dataChanged(index, index);
    }
    return true;
}

void QZQBaseSortModel::sort(int column, Qt::SortOrder order)
{
    QSortFilterProxyModel::sort(column, order);
    emit emitSort(column, order);
}

bool QZQBaseSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    // By text, not by number: "10" sorts before "9".
    return left.data(sortRole()).toString() < right.data(sortRole()).toString();
}

bool QZQBaseSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // With neither extra filter set, the chunk lookup is skipped.
    if (m_deleteMode == ShowAllRows && m_filterIdSet.isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    IBaseChunk* chunk =
        sourceModel() ? QBaseDetailsModel::chunkOf(sourceModel()->index(sourceRow, 0, sourceParent))
                      : nullptr;
    if (!chunk)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    if (m_deleteMode == HideDeletedRows && chunk->isDeleted())
        return false;
    if (m_deleteMode == ShowDeletedRows && !chunk->isDeleted())
        return false;
    const QString id = QString::fromLatin1(chunk->GetFilterId().c_str());
    // An empty id counts as contained in every string, so without the first test rows that have no
    // id would be hidden.
    if (!id.isEmpty() && !m_filterIdSet.isEmpty() && m_filterIdSet.contains(id, Qt::CaseSensitive))
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

void QZQBaseSortModel::setFilterRegExp(const QRegExp& regExp)
{
    // The base method is not virtual: a call through a base class pointer skips the summary signal
    // below.
    QSortFilterProxyModel::setFilterRegExp(regExp);
    OnItemStateChange();
}

void QZQBaseSortModel::setFilterIdSet(QString ids)
{
    if (ids == m_filterIdSet)
        return;
    // The reset invalidates indexes taken from the proxy earlier. No summary is sent here;
    // refreshCheckState does that.
    beginResetModel();
    m_filterIdSet = ids;
    endResetModel();
}

QString QZQBaseSortModel::filterIdSet() const
{
    return m_filterIdSet;
}

void QZQBaseSortModel::setDeleteFilter(FilterDeleteMode mode)
{
    if (mode == m_deleteMode)
        return;
    beginResetModel();
    m_deleteMode = mode;
    endResetModel();
}

FilterDeleteMode QZQBaseSortModel::deleteFilter() const
{
    return m_deleteMode;
}

void QZQBaseSortModel::refreshIndex(const QModelIndex& index)
{
    if (index.isValid())
        emit dataChanged(index, index);
}

int QZQBaseSortModel::visibleSummary() const
{
    const int n = rowCount();
    if (n == 0)
        return -1;
    int checked = 0;
    for (int row = 0; row < n; ++row) {
        IBaseChunk* chunk = QBaseDetailsModel::chunkOf(mapToSource(index(row, 0)));
        if (chunk && chunk->GetCheck())
            ++checked;
    }
    // Rows without a chunk still count in n, so they weigh as unchecked.
    return QBaseDetailsModel::checkSummary(checked, n);
}

int QZQBaseSortModel::getItemChangeState() const
{
    return qMax(0, visibleSummary());
}

void QZQBaseSortModel::refreshCheckState()
{
    OnItemStateChange();
}

void QZQBaseSortModel::OnItemStateChange()
{
    const int state = visibleSummary();
    // With no visible rows nothing is sent, and listeners keep the last state they got.
    if (state >= 0)
        emit itemCheckChange(state);
}

void QZQBaseSortModel::itemCheckStateChanged(const QModelIndex& index, int state)
{
    if (!index.isValid())
        return;
    setData(index, state, Qt::CheckStateRole);
    OnItemStateChange();
}

void QZQBaseSortModel::setAllItemCheck(int state)
{
    // Sends dataChanged for the rows it changes but no itemCheckChange; a caller that needs the
    // new summary calls refreshCheckState afterwards.
    for (int row = 0; row < rowCount(); ++row)
        setData(index(row, 0), state, Qt::CheckStateRole);
}

void QZQBaseSortModel::setAllItemCheck(bool checked)
{
    setAllItemCheck(checked ? int(Qt::Checked) : int(Qt::Unchecked));
}
