#pragma once

#include "QZQViewModelDrawAttribute.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <vector>

class IBaseChunk;

// The table's source model: one row per record of a caller-owned vector, columns
// named by the header list, row colours from the draw attributes, and a check column
// holding the records' check states. Derived models add the texts of their columns.
//
// The caller owns the vector and its records; after changing the vector it tells the
// model (setDatas, refresh or insertRefeshLastRow). Until then the model keeps the
// row count it last announced, as views require. UI thread only.
class QBaseDetailsModel : public QAbstractItemModel, public QZQViewModelDrawAttribute
{
    Q_OBJECT
public:
    // Roles every table model answers besides the colours and the font.
    enum Roles {
        ItemEnableRole = Qt::EditRole,      // the column's enabled bit of the row
        ItemChunkRole = Qt::UserRole + 3,   // the row's IBaseChunk* as void*
        ItemDeletedRole = Qt::UserRole + 4, // the row's deleted flag
    };

    explicit QBaseDetailsModel(QObject* parent = nullptr);

    // The record behind any index of a table model (through its ItemChunkRole).
    static IBaseChunk* chunkOf(const QModelIndex& index);
    // The check-all state of `checked` rows out of `total`: 2 when all (also none of
    // none), 1 when some, else 0.
    static int checkSummary(int checked, int total);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    virtual void setDatas(std::vector<IBaseChunk*>* rows);
    virtual void refreshData(int row, int column);
    virtual void insertRefeshLastRow();
    virtual void refeshRow(int row);

    std::vector<IBaseChunk*>* datas() const;
    void refresh();
    void setCheckInColumn(int column);
    int checkInColum() const;
    void setHeaderList(QStringList headers);
    void refreshColumn(int column);
    void refreshCheckState();

signals:
    void itemCheckChange(int state);

public slots:
    void OnItemStateChange();
    void OnStateChanged(int state);
    void OnStateChanged(bool checked);

protected:
    IBaseChunk* chunkAtRow(int row) const;
    // The check summary of every row.
    int summaryState() const;

private:
    std::vector<IBaseChunk*>* m_pDatas = nullptr;
    QStringList m_headerList;
    int m_nCheckColumn = 0;
    int m_nRowCount = 0;
};
