/*
 * Turns plain calls into signals, so that code outside the class can raise them; direct
 * connections run their slots before the send call returns.
 */
#include "QSignalsObject.h"

QSignalsObject::QSignalsObject(QObject* parent) : QObject(parent) {}

void QSignalsObject::sendVolumeArrivedPath(DriverInfo driverInfo)
{
    emit emitVolumeArrivedPath(driverInfo);
}

void QSignalsObject::sendVolumeArrived()
{
    emit emitVolumeArrived();
}

void QSignalsObject::sendVolumeRemoved()
{
    emit emitVolumeRemoved();
}

void QSignalsObject::sendVolumeChanged()
{
    emit emitVolumeChanged();
}

void QSignalsObject::sendDrapPath(const QStringList& paths)
{
    emit emitDrapPath(paths);
}
