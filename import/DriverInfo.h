#pragma once
#include <QMetaType>
#include <QString>

// One volume: an arriving disc, or one of the mounted volumes listed for the disc menu.
struct DriverInfo {
    QString type;  // the file-system type, e.g. "iso9660"
    QString name;  // the volume's name
    QString path;  // where it is mounted
    bool bArrived; // built for a volume that has just been mounted

    DriverInfo() { reset(); }
    void reset()
    {
        type = QString("");
        name = QString("");
        path = QString("");
        bArrived = false;
    }
};
Q_DECLARE_METATYPE(DriverInfo)
