#pragma once

#include "QBaseDetailsModel.h"

// The History table's source model: what each column of a QMusicChunk row shows.
// The rows belong to the window. UI thread only.
class QMusicModel : public QBaseDetailsModel
{
public:
    explicit QMusicModel(QObject* parent = nullptr);
    ~QMusicModel() override;

    // Display texts: 0 title (file name when the title is empty), 1 play time,
    // 2 resolution, 3 format, 4 file size; the record itself under Qt::UserRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Announces a change of one cell.
    void refreshData(int row, int column) override;
};
