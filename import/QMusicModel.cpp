/*
 * Supplies the table's cell texts, font and row size from the record behind each index, and leaves
 * other roles, columns and record types to the base model. Records are read at each request, so
 * after changing one the caller announces the cell through refreshData.
 */
#include "QMusicModel.h"

#include "QMusicChunk.h"

#include <QFont>
#include <QString>

namespace
{

QString musicUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

} // namespace

QMusicModel::QMusicModel(QObject* parent) : QBaseDetailsModel(parent) {}

QMusicModel::~QMusicModel() = default;

QVariant QMusicModel::data(const QModelIndex& index, int role) const
{
    // Index pointers are read back as IBaseChunk first; the dynamic_cast can then sort out records
    // of another type, and null, for the base model.
    auto* base = index.isValid() && index.model() == this
                     ? static_cast<IBaseChunk*>(index.internalPointer())
                     : nullptr;
    auto* chunk = dynamic_cast<QMusicChunk*>(base);
    if (!chunk)
        return QBaseDetailsModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: {
            const std::string title = chunk->GetTitle();
            return musicUtf8(title.empty() ? chunk->GetFileName() : title);
        }
        case 1:
            return musicUtf8(chunk->getPlayTime());
        case 2:
            return musicUtf8(chunk->getResolution());
        case 3:
            return musicUtf8(chunk->getFormat());
        case 4:
            return musicUtf8(chunk->GetFileSize());
        default:
            return QBaseDetailsModel::data(index, role);
        }
    case Qt::FontRole: {
        QFont font("Tahoma");
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        return font;
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: // the sort model colours the rows
    case Qt::CheckStateRole:
        return QVariant();
    case Qt::SizeHintRole:
        return itemSize();
    case Qt::UserRole:
        // Handed out as an IBaseChunk pointer inside the void*, so a reader must cast back to
        // IBaseChunk before any derived type.
        return QVariant::fromValue<void*>(static_cast<IBaseChunk*>(chunk));
    default:
        return QBaseDetailsModel::data(index, role);
    }
}

void QMusicModel::refreshData(int row, int column)
{
    const QModelIndex cell = index(row, column);
    // An empty role list tells views that every role may have changed.
    emit dataChanged(cell, cell, {});
}
