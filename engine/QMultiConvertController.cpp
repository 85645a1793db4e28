/*
 * Converts a list of items through two workers side by side. m_pendingList holds the waiting and
 * the converting items together, and an item leaves it when its worker reports the end. That
 * report also frees the worker, which at once takes the next waiting item, so after
 * startConvertList the run is driven by the workers' signals until the list is empty. The workers
 * outlive their run and are deleted by the next start, by clearConvertItem or by the destructor.
 */
#include "QMultiConvertController.h"

#include "QMultiConvertItem.h"
#include "ZqVideoConvertItem.h"

QMultiConvertController::QMultiConvertController(QObject* parent) : QObject(parent) {}

QMultiConvertController::~QMultiConvertController()
{
    deleteWorkers();
    m_pendingList.clear();
}

void QMultiConvertController::deleteWorkers()
{
    // Deleting a worker also ends its job, because its destructor calls stopConverter.
    qDeleteAll(m_workers);
    m_workers.clear();
}

void QMultiConvertController::setState(ZqVideoConvertItem* item, int state)
{
    item->setConvertState(QConvertState(state));
    emit emitConvertStateChanged(item);
}

void QMultiConvertController::updateConvertState(ZqVideoConvertItem* item, int state)
{
    if (item)
        setState(item, state);
}

QMultiConvertItem* QMultiConvertController::addWorker()
{
    // Created without a parent: m_workers owns it and deleteWorkers frees it.
    auto* worker = new QMultiConvertItem(nullptr);
    connect(worker, &QMultiConvertItem::emitConvertedFinished, this,
            &QMultiConvertController::converterItemConvertedFinished);
    connect(worker, &QMultiConvertItem::emitConvertedFinishedItemTrim, this,
            &QMultiConvertController::converterItemConvertedFinishedItemTrim);
    connect(worker, &QMultiConvertItem::emitProgress, this,
            &QMultiConvertController::convertItemProgress);
    m_workers.append(worker);
    return worker;
}

bool QMultiConvertController::takeNextWaiting(QMultiConvertItem* worker)
{
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList)) {
        if (item->getConvertState() == QCONVERT_WAITING) {
            // Marked before the start, so the other worker's search passes over this item.
            setState(item, QCONVERT_CONVERTING);
            worker->startConvertItem(item);
            return true;
        }
    }
    return false;
}

void QMultiConvertController::startConvertList(QList<ZqVideoConvertItem*> items)
{
    if (items.isEmpty())
        return;
    m_bStoppedByUser = false;
    emit emitStartConverter();
    m_pendingList = items;
    m_nTotal = items.size();
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList))
        setState(item, QCONVERT_WAITING);
    deleteWorkers();
    takeNextWaiting(addWorker());
    // With a single item this call finds nothing waiting, and the second worker stays idle.
    takeNextWaiting(addWorker());
}

void QMultiConvertController::stopWorkers()
{
    // Idle, not waiting: a stopped report that arrives later frees its worker, whose search must
    // then find nothing to start.
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList))
        setState(item, QCONVERT_IDLE);
    for (QMultiConvertItem* worker : qAsConst(m_workers))
        worker->stopConverter();
    emit emitStopConverter();
}

void QMultiConvertController::stopConvert()
{
    m_bStoppedByUser = true;
    stopWorkers();
}

void QMultiConvertController::removeFile(ZqVideoConvertItem* item)
{
    if (item)
        item->discardOutput();
}

void QMultiConvertController::clearConvertItem()
{
    m_pendingList.clear();
    deleteWorkers();
}

QString QMultiConvertController::getConverterCount() const
{
    // Counts from one: of 5 items with 3 still pending it gives "3/5".
    return QString("%1/%2").arg(m_nTotal - m_pendingList.size() + 1).arg(m_nTotal);
}

void QMultiConvertController::convertItemProgress(ZqVideoConvertItem* item, qint32 percent)
{
    emit emitOneProgress(item, percent);
    // Only ended items count here, not the percent just reported: 4 items with 3 pending give 25.
    int sum = m_nTotal > 0 ? (m_nTotal - m_pendingList.size()) * 100 / m_nTotal : 0;
    emit emitSumProgress(qMin(sum, 100));
}

void QMultiConvertController::converterItemConvertedFinished(ZqVideoConvertItem* item,
                                                             convertState state)
{
    // An item reports its end once; a second report (it is no longer pending) is ignored.
    if (!m_pendingList.removeOne(item))
        return;
    switch (state) {
    case CONVERT_STATE_FINISHED:
        setState(item, QCONVERT_DONE);
        emit emitConverterFinishedOne(item, true);
        break;
    case CONVERT_STATE_FAILED:
        setState(item, QCONVERT_FAILED);
        emit emitConverterFinishedOne(item, false);
        removeFile(item);
        break;
    default:
        setState(item, QCONVERT_IDLE);
        emit emitConverterFinishedOne(item, false);
        removeFile(item);
        break;
    }
    if (m_pendingList.isEmpty()) {
        // The list is empty by now, so no state changes; this stops the converters and sends
        // emitStopConverter.
        stopWorkers();
        emit emitSumProgress(100);
        emit emitConverterFinishedAll();
        return;
    }
    // The sender is the worker that has just become free. When the slot is called directly there
    // is no sender, and nothing new starts.
    if (auto* worker = qobject_cast<QMultiConvertItem*>(sender()))
        takeNextWaiting(worker);
}

void QMultiConvertController::converterItemConvertedFinishedItemTrim(ZqVideoConvertItem* item,
                                                                     convertState state)
{
    // One segment of an item has ended, not the item: it stays pending, and its worker starts the
    // next segment itself once this slot returns.
    if (state == CONVERT_STATE_FINISHED) {
        emit emitConverterFinishedOneItemTrim(item, true);
        return;
    }
    emit emitConverterFinishedOneItemTrim(item, false);
    removeFile(item);
}
