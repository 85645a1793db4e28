#pragma once
#include "QSignalsObject.h"

#include <QAbstractNativeEventFilter>
#include <QAtomicPointer>
#include <QMutex>

class MountTableWatcher;
struct MountEntry;

// The process-wide disc watch. It follows the mount table and announces optical volumes
// as they are mounted (emitVolumeArrivedPath, then emitVolumeArrived), removed
// (emitVolumeRemoved) and every change of the optical set (emitVolumeChanged). Signals are
// emitted on the thread that created it (the UI thread).
class QBaseEvent : public QSignalsObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    static QBaseEvent* getInstance();

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // The instance; read without a lock, created under the mutex.
    static QAtomicPointer<QBaseEvent> instance;
    static QMutex mutex;

    // Public so that tests can watch a table of their own beside the process's instance.
    explicit QBaseEvent(QObject* parent = nullptr);

private:
    void onMounted(const MountEntry& entry);
    void onUnmounted(const MountEntry& entry);

    MountTableWatcher* m_watcher = nullptr;
};
