#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists: dict as QVariantMap, array as QVariantList, string as QString,
// integer as qlonglong, real as double, true/false as bool, data as QByteArray and date
// as QDateTime. Readers that want text take QVariant::toString of a scalar.
class PlistFile
{
public:
    // The root value, or an invalid QVariant when the file cannot be read or parsed.
    static QVariant read(const QString& path, QString* error = nullptr);
    static QVariant parse(const QByteArray& xml, QString* error = nullptr);

    static QByteArray serialize(const QVariant& root);
    // Replaces the file atomically; false when it cannot be written.
    static bool write(const QString& path, const QVariant& root);
};
