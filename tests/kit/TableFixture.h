#pragma once

#include "IBaseChunk.h"
#include "QBaseDetailsModel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Row records and a model over them, as a window of the program derives its own.
namespace TableFixture
{

class Row : public IBaseChunk
{
public:
    explicit Row(const QString& name, const QString& size = QString()) : m_name(name), m_size(size)
    {
    }
    QString m_name;
    QString m_size;
};

// Column 0 shows the name, column 1 the size text (also the sort text), column 2 is
// the buttons' column with no text.
class Model : public QBaseDetailsModel
{
public:
    explicit Model(QObject* parent = nullptr) : QBaseDetailsModel(parent)
    {
        setHeaderList({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Actions")});
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            auto* row = static_cast<Row*>(index.internalPointer());
            if (index.column() == 0)
                return row->m_name;
            if (index.column() == 1)
                return row->m_size;
            return QString();
        }
        return QBaseDetailsModel::data(index, role);
    }
};

// Owns the records; `rows` is the vector the model is given.
struct Rows {
    std::vector<std::unique_ptr<Row>> owned;
    std::vector<IBaseChunk*> rows;

    Row* add(const QString& name, const QString& size = QString())
    {
        owned.push_back(std::make_unique<Row>(name, size));
        rows.push_back(owned.back().get());
        return owned.back().get();
    }
};

} // namespace TableFixture
