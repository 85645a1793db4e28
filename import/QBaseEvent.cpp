/*
 * Turns changes of the mount table into disc signals. The watcher reports each mount and unmount,
 * the two handlers drop what is not optical, and the rest goes out through the send methods of the
 * base class.
 */
#include "QBaseEvent.h"

#include "MountTable.h"

#include <QFileInfo>

QAtomicPointer<QBaseEvent> QBaseEvent::instance = nullptr;
QMutex QBaseEvent::mutex;

QBaseEvent::QBaseEvent(QObject* parent) : QSignalsObject(parent)
{
    // Queued connections can carry a DriverInfo only once its type is registered.
    qRegisterMetaType<DriverInfo>("DriverInfo");
    m_watcher = new MountTableWatcher(this);
    connect(m_watcher, &MountTableWatcher::mounted, this, &QBaseEvent::onMounted);
    connect(m_watcher, &MountTableWatcher::unmounted, this, &QBaseEvent::onUnmounted);
}

QBaseEvent* QBaseEvent::getInstance()
{
    QBaseEvent* event = instance.loadAcquire();
    if (event)
        return event;
    QMutexLocker lock(&mutex);
    // Another thread may have created the instance while this one waited for the mutex, hence the
    // second look. The release store pairs with the acquire load above, so a reader that sees the
    // pointer also sees the finished object.
    event = instance.loadAcquire();
    if (!event) {
        event = new QBaseEvent;
        instance.storeRelease(event);
    }
    return event;
}

bool QBaseEvent::nativeEventFilter(const QByteArray&, void*, long*)
{
    return false;
}

// Only optical volumes are announced: the table also changes for memory file systems,
// containers and USB disks, none of which should be imported by themselves.
void QBaseEvent::onMounted(const MountEntry& entry)
{
    if (!MountTable::isOptical(entry))
        return;
    DriverInfo info;
    info.type = entry.fsType;
    info.name = QFileInfo(entry.mountPoint).fileName();
    info.path = entry.mountPoint;
    info.bArrived = true;
    // Without a mount point there is no path to announce, but the two general signals still go
    // out.
    if (!info.path.isEmpty())
        sendVolumeArrivedPath(info);
    sendVolumeArrived();
    sendVolumeChanged();
}

void QBaseEvent::onUnmounted(const MountEntry& entry)
{
    if (!MountTable::isOptical(entry))
        return;
    sendVolumeRemoved();
    sendVolumeChanged();
}
