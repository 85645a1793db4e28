/*
 * Declares signals with a matching public send method for each.
 */
#pragma once
#include "DriverInfo.h"

#include <QObject>
#include <QStringList>

// The disc watch's signals, and plain calls that emit them.
class QSignalsObject : public QObject
{
    Q_OBJECT
public:
    explicit QSignalsObject(QObject* parent = nullptr);

    void sendVolumeArrivedPath(DriverInfo driverInfo);
    void sendVolumeArrived();
    void sendVolumeRemoved();
    void sendVolumeChanged();
    void sendDrapPath(const QStringList& paths);

signals:
    void emitVolumeRemoved();
    void emitVolumeArrived();
    // A queued connection copies the argument, which Qt can do only when DriverInfo is registered
    // as a meta type.
    void emitVolumeArrivedPath(DriverInfo driverInfo);
    void emitVolumeChanged();
    void emitDrapPath(QStringList paths);
};
