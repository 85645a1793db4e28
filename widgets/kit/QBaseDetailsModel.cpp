/*
 * Presents a borrowed vector of records as a flat table and turns edits of its check column into
 * record changes and a check-all summary. Records are fetched through chunkAtRow, which bounds a
 * row by rowCount, so index, data and setData share one limit. That limit rests on the row count
 * last announced to the views, which setDatas, refresh and insertRefeshLastRow bring up to date.
 * Check changes flow from setData to summaryState and out through itemCheckChange.
 */
#include "QBaseDetailsModel.h"

#include "IBaseChunk.h"

#include <QBrush>

#include <algorithm>

QBaseDetailsModel::QBaseDetailsModel(QObject* parent) : QAbstractItemModel(parent) {}

IBaseChunk* QBaseDetailsModel::chunkOf(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    // Asks through data() instead of reading the index's internal pointer, so an index of a proxy
    // that forwards roles to this model works as well.
    return static_cast<IBaseChunk*>(index.data(ItemChunkRole).value<void*>());
}

IBaseChunk* QBaseDetailsModel::chunkAtRow(int row) const
{
    if (!m_pDatas || row < 0 || row >= rowCount())
        return nullptr;
    return (*m_pDatas)[size_t(row)];
}

QModelIndex QBaseDetailsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column < 0 || column >= columnCount())
        return QModelIndex();
    IBaseChunk* chunk = chunkAtRow(row);
    // A null record gets no index, the same as a row out of range.
    if (!chunk)
        return QModelIndex();
    return createIndex(row, column, chunk);
}

QModelIndex QBaseDetailsModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QBaseDetailsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: rows have no children. A vector shrunk behind the model's back
    // is never read past its end.
    if (parent.isValid() || !m_pDatas)
        return 0;
    // With 5 rows announced, a vector grown to 7 still reports 5, and one shrunk to 3 reports 3.
    return std::min(m_nRowCount, int(m_pDatas->size()));
}

int QBaseDetailsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerList.size();
}

QVariant QBaseDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headerList.size())
        return m_headerList.at(section);
    return QVariant();
}

Qt::ItemFlags QBaseDetailsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == m_nCheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QBaseDetailsModel::data(const QModelIndex& index, int role) const
{
    // The record is looked up again by row, so an index whose row has fallen past the end yields
    // an empty value instead of its old pointer.
    IBaseChunk* chunk =
        index.isValid() && index.model() == this ? chunkAtRow(index.row()) : nullptr;
    if (!chunk)
        return QVariant();
    const int row = index.row();
    switch (role) {
    // This role has the value of Qt::EditRole, so a query for the edit value gets the enabled bit,
    // not a text.
    case ItemEnableRole:
        return chunk->getColumnEnable(index.column());
    case Qt::FontRole:
        return m_textFont;
    case Qt::BackgroundRole:
        return QBrush(rowBackground(row));
    case Qt::ForegroundRole:
        return QBrush(rowText(row, chunk->isDeleted()));
    case Qt::CheckStateRole:
        if (index.column() != m_nCheckColumn)
            return QVariant();
        return chunk->GetCheck() ? Qt::Checked : Qt::Unchecked;
    case ItemChunkRole:
        return QVariant::fromValue<void*>(chunk);
    case ItemDeletedRole:
        return chunk->isDeleted();
    default:
        return QVariant();
    }
}

bool QBaseDetailsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    IBaseChunk* chunk =
        index.isValid() && index.column() == m_nCheckColumn ? chunkAtRow(index.row()) : nullptr;
    // Qt::CheckStateRole and Qt::UserRole both write the check, but only the first goes on to
    // announce the summary. Many rows can thus be set through Qt::UserRole and followed by one
    // refreshCheckState.
    if (!chunk || (role != Qt::CheckStateRole && role != Qt::UserRole))
        return QAbstractItemModel::setData(index, value, role);
    if (chunk->getCheckEnable()) {
        chunk->SetCheck(value.toInt());
        emit dataChanged(index, index);
    }
    // The summary goes out even when the record's check is disabled, so a check-all box can be set
    // back to the true state.
    if (role == Qt::CheckStateRole)
        emit itemCheckChange(summaryState());
    return true;
}

void QBaseDetailsModel::setDatas(std::vector<IBaseChunk*>* rows)
{
    beginResetModel();
    // Pointer and count change together inside the reset, so views never work with one of them
    // outdated.
    m_pDatas = rows;
    m_nRowCount = rows ? int(rows->size()) : 0;
    endResetModel();
}

std::vector<IBaseChunk*>* QBaseDetailsModel::datas() const
{
    return m_pDatas;
}

void QBaseDetailsModel::refresh()
{
    beginResetModel();
    m_nRowCount = m_pDatas ? int(m_pDatas->size()) : 0;
    endResetModel();
}

void QBaseDetailsModel::refreshData(int row, int column)
{
    const QModelIndex cell = index(row, column);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

void QBaseDetailsModel::insertRefeshLastRow()
{
    if (!m_pDatas || m_pDatas->empty() || int(m_pDatas->size()) <= m_nRowCount)
        return;
    const int last = int(m_pDatas->size()) - 1;
    // Rows pushed since the last announcement, if more than one, come along.
    beginInsertRows(QModelIndex(), m_nRowCount, last);
    // Changed between begin and end, because views expect the count to grow only inside the
    // announced insertion. With 5 rows announced and 7 in the vector, rows 5 to 6 are inserted and
    // the count becomes 7.
    m_nRowCount = last + 1;
    endInsertRows();
}

void QBaseDetailsModel::refeshRow(int row)
{
    const QModelIndex first = index(row, 0);
    const QModelIndex last = index(row, columnCount() - 1);
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last);
}

void QBaseDetailsModel::setCheckInColumn(int column)
{
    m_nCheckColumn = column;
}
int QBaseDetailsModel::checkInColum() const
{
    return m_nCheckColumn;
}
void QBaseDetailsModel::setHeaderList(QStringList headers)
{
    m_headerList = headers;
}

void QBaseDetailsModel::refreshColumn(int column)
{
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int QBaseDetailsModel::checkSummary(int checked, int total)
{
    if (checked == total)
        return Qt::Checked;
    return checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked;
}

int QBaseDetailsModel::summaryState() const
{
    const int n = rowCount();
    int checked = 0;
    for (int row = 0; row < n; ++row)
        if (chunkAtRow(row)->GetCheck())
            ++checked;
    return checkSummary(checked, n);
}

void QBaseDetailsModel::refreshCheckState()
{
    OnItemStateChange();
}

void QBaseDetailsModel::OnItemStateChange()
{
    // Without a vector nothing is sent, while an empty vector does announce, as Qt::Checked.
    if (m_pDatas)
        emit itemCheckChange(summaryState());
}

void QBaseDetailsModel::OnStateChanged(int state)
{
    // Going through setData means that records with a disabled check keep their state and that
    // each row announces its own summary.
    for (int row = 0; row < rowCount(); ++row)
        setData(index(row, m_nCheckColumn), state, Qt::CheckStateRole);
}

void QBaseDetailsModel::OnStateChanged(bool checked)
{
    OnStateChanged(checked ? int(Qt::Checked) : int(Qt::Unchecked));
}
