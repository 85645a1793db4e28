#pragma once

#include "QZQViewModelDrawAttribute.h"

#include <QRegExp>
#include <QSortFilterProxyModel>

// Which rows the delete filter lets through.
enum FilterDeleteMode { ShowAllRows = 0, ShowDeletedRows = 1, HideDeletedRows = 2 };

// The proxy the table view shows: sorts by text, filters by a regular expression, by
// the rows' deleted flag and by a set of filter ids, colours rows by their visible
// position, and checks or summarises the visible rows. UI thread only.
class QZQBaseSortModel : public QSortFilterProxyModel, public QZQViewModelDrawAttribute
{
    Q_OBJECT
public:
    explicit QZQBaseSortModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilterRegExp(const QRegExp& regExp);
    // A row whose filter id is a substring of the set's text is hidden.
    void setFilterIdSet(QString ids);
    QString filterIdSet() const;
    void setDeleteFilter(FilterDeleteMode mode);
    FilterDeleteMode deleteFilter() const;
    void refreshIndex(const QModelIndex& index);
    void refreshCheckState();
    // The summary of the visible rows (0 when there are none), without a signal.
    int getItemChangeState() const;

signals:
    void emitSort(int column, Qt::SortOrder order);
    void itemCheckChange(int state);

public slots:
    virtual void setAllItemCheck(bool checked);
    virtual void setAllItemCheck(int state);
    virtual void itemCheckStateChanged(const QModelIndex& index, int state);
    virtual void OnItemStateChange();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // -1 without visible rows, else the summary state.
    int visibleSummary() const;

    QString m_filterIdSet;
    FilterDeleteMode m_deleteMode = ShowAllRows;
};
