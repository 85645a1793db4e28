#pragma once
#include <QMetaType>
#include <QString>

// A drive or volume, copied by value.
struct DriverInfo {
    QString type;   // file-system type
    QString name;   // volume name
    QString path;   // the volume's root
    bool bMounted = false;   // built from the system's mount announcement
};
Q_DECLARE_METATYPE(DriverInfo)
